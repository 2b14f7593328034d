// The player's store-kept inventory: items by id, with counts.
const { Action, invalid, isCount, isText } = require('./action');
const { Inventory } = require('../models');
const { newSeed, pick, randomFrom } = require('../QWRuntime/random');

/// The draws of a random reward, each item with its weight.
const rewardTable = [
  { item: 'a', weight: 5 },
  { item: 'b', weight: 3 },
  { item: 'c', weight: 2 },
];

async function addItems(store, uid, items) {
  const row = await store.readOrFresh(Inventory, { uid });
  const counts = { ...row.items };
  for (const [item, amount] of Object.entries(items)) counts[item] = (counts[item] ?? 0) + amount;
  return store.write(Inventory, { ...row, items: counts });
}

class AddItemsAction extends Action {
  static validate(input) {
    const items = input?.items;
    if (items === null || typeof items !== 'object' || Array.isArray(items)) {
      throw invalid(this, input, 'needs "items", an object of item ids to amounts');
    }
    for (const [item, amount] of Object.entries(items)) {
      if (!isText(item) || item === '' || !isCount(amount)) {
        throw invalid(this, input, `cannot add ${JSON.stringify(amount)} of ${JSON.stringify(item)}`);
      }
    }
  }

  static async apply({ store, uid, input }) {
    return (await addItems(store, uid, input.items)).data;
  }
}

class DrawRandomRewardAction extends Action {
  static seedType = 'server';

  static seeds(inputs) {
    return inputs.map(() => newSeed());
  }

  static validate(input) {
    if (!isCount(input?.amount) || input.amount < 0) throw invalid(this, input, 'needs "amount", a count of draws');
  }

  static async apply({ store, uid, input, seed }) {
    if (seed === null || seed === undefined) throw invalid(this, input, 'needs a seed');
    const random = randomFrom(seed);
    const drawn = {};
    for (let draw = 0; draw < input.amount; draw++) {
      const { item } = pick(rewardTable, random);
      drawn[item] = (drawn[item] ?? 0) + 1;
    }
    await addItems(store, uid, drawn);
    return { items: drawn };
  }
}

class FetchInventoryAction extends Action {
  static actionType = 'readonly';
  static fetches = [Inventory];

  static async apply({ store, uid }) {
    return { models: await store.fetch(Inventory, { uid }) };
  }
}

module.exports = { AddItemsAction, DrawRandomRewardAction, FetchInventoryAction };
