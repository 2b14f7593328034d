// Every model of the store: the player's inventory and profile, and the characters' looks and choices.
const { Model } = require('./model');

class Inventory extends Model {
  static modelName = 'Inventory';

  static fresh(key) {
    return { ...super.fresh(key), items: {} };
  }
}

class PlayerProfile extends Model {
  static modelName = 'PlayerProfile';

  static fresh(key) {
    return { ...super.fresh(key), displayName: '', level: 1, guildId: '' };
  }
}

/// A character's saved look, one row a character.
class CharacterState extends Model {
  static modelName = 'CharacterState';

  static sortKey(key) {
    if (typeof key.characterID !== 'string' || key.characterID === '') {
      throw new TypeError('A CharacterState key needs a characterID');
    }
    return key.characterID;
  }

  static keyOf(row) {
    return { uid: row.uid, characterID: row.characterID };
  }

  static fresh(key) {
    return { ...super.fresh(key), characterID: key.characterID, savedCharacterInfo: null };
  }

  static async rowsOf(store, uid) {
    const index = await store.read(CharacterStateIndex, { uid });
    const rows = [];
    for (const characterID of index?.characterIDs ?? []) rows.push(...(await store.fetch(this, { uid, characterID })));
    return rows;
  }
}

/// The characters that have a CharacterState row, so that every row can be found again.
class CharacterStateIndex extends Model {
  static modelName = 'CharacterStateIndex';

  static fresh(key) {
    return { ...super.fresh(key), characterIDs: [] };
  }
}

/// Which character plays each story actor.
class ActorCharacterMapping extends Model {
  static modelName = 'ActorCharacterMapping';

  static fresh(key) {
    return { ...super.fresh(key), actorCharacterMapping: {} };
  }
}

/// Which apparel stands on each apparel spot.
class ApparelSpotChoice extends Model {
  static modelName = 'ApparelSpotChoice';

  static fresh(key) {
    return { ...super.fresh(key), spotApparelMapping: {} };
  }
}

const models = [Inventory, PlayerProfile, CharacterState, CharacterStateIndex, ActorCharacterMapping, ApparelSpotChoice];

module.exports = { models, Inventory, PlayerProfile, CharacterState, CharacterStateIndex, ActorCharacterMapping, ApparelSpotChoice };
