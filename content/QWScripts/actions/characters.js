// The characters' looks, which character plays each story actor, and what stands on each apparel spot. These run on
// the device alone, with no chance in them.
const { Action, invalid, isText } = require('./action');
const { ActorCharacterMapping, ApparelSpotChoice, CharacterState, CharacterStateIndex } = require('../models');

function requireTexts(Action, input, ...names) {
  for (const name of names) {
    if (!isText(input?.[name]) || input[name] === '') throw invalid(Action, input, `needs "${name}", a text`);
  }
}

class UpdateCharacterStateAction extends Action {
  static validate(input) {
    requireTexts(this, input, 'actorID');
    if (input.infoToSave === null || typeof input.infoToSave !== 'object') {
      throw invalid(this, input, 'needs "infoToSave", the look to keep');
    }
  }

  static async apply({ store, uid, input }) {
    const key = { uid, characterID: input.actorID };
    const row = await store.readOrFresh(CharacterState, key);
    const written = await store.write(CharacterState, { ...row, savedCharacterInfo: input.infoToSave });

    const index = await store.readOrFresh(CharacterStateIndex, { uid });
    if (!index.characterIDs.includes(input.actorID)) {
      await store.write(CharacterStateIndex, { ...index, characterIDs: [...index.characterIDs, input.actorID] });
    }
    return written.data;
  }
}

class UpdateActorMapping extends Action {
  static validate(input) {
    requireTexts(this, input, 'actorID', 'characterID');
  }

  static async apply({ store, uid, input }) {
    const row = await store.readOrFresh(ActorCharacterMapping, { uid });
    const mapping = { ...row.actorCharacterMapping, [input.actorID]: input.characterID };
    return (await store.write(ActorCharacterMapping, { ...row, actorCharacterMapping: mapping })).data;
  }
}

class UpdateApparelSpot extends Action {
  static validate(input) {
    requireTexts(this, input, 'spotID', 'apparelID');
  }

  static async apply({ store, uid, input }) {
    const row = await store.readOrFresh(ApparelSpotChoice, { uid });
    const choices = { ...row.spotApparelMapping, [input.spotID]: input.apparelID };
    return (await store.write(ApparelSpotChoice, { ...row, spotApparelMapping: choices })).data;
  }
}

class FetchCharacterStateAction extends Action {
  static actionType = 'readonly';
  static fetches = [CharacterState, CharacterStateIndex, ActorCharacterMapping, ApparelSpotChoice];

  static async apply({ store, uid }) {
    const models = [...(await store.fetch(CharacterStateIndex, { uid })), ...(await CharacterState.rowsOf(store, uid))];
    models.push(...(await store.fetch(ActorCharacterMapping, { uid })));
    models.push(...(await store.fetch(ApparelSpotChoice, { uid })));
    return { models };
  }
}

module.exports = {
  UpdateCharacterStateAction,
  UpdateActorMapping,
  UpdateApparelSpot,
  FetchCharacterStateAction,
};
