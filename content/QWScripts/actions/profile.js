// The player's profile: display name, level and guild.
const { Action, invalid, isText } = require('./action');
const { PlayerProfile } = require('../models');

const longestName = 64;

class ChangeNameAction extends Action {
  static validate(input) {
    if (!isText(input?.name) || input.name.trim() === '' || input.name.length > longestName) {
      throw invalid(this, input, `needs "name", a text of 1 to ${longestName} characters`);
    }
  }

  static async apply({ store, uid, input }) {
    const row = await store.readOrFresh(PlayerProfile, { uid });
    return (await store.write(PlayerProfile, { ...row, displayName: input.name.trim() })).data;
  }
}

class LevelUpAction extends Action {
  static async apply({ store, uid }) {
    const row = await store.readOrFresh(PlayerProfile, { uid });
    return (await store.write(PlayerProfile, { ...row, level: row.level + 1 })).data;
  }
}

class FetchPlayerProfileAction extends Action {
  static actionType = 'readonly';
  static fetches = [PlayerProfile];

  static async apply({ store, uid }) {
    return { models: await store.fetch(PlayerProfile, { uid }) };
  }
}

module.exports = { ChangeNameAction, LevelUpAction, FetchPlayerProfileAction };
