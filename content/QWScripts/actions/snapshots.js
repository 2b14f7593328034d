// Loading a snapshot: every row of the player is replaced by the snapshot's rows, which another player may have
// saved; their id becomes this player's.
const { Action, invalid, isText } = require('./action');

class _OverwriteModelsAction extends Action {
  static validate(input) {
    if (!isText(input?.originalUID ?? '')) throw invalid(this, input, 'needs "originalUID", a text');
    if (!Array.isArray(input?.models)) throw invalid(this, input, 'needs "models", a list');
    for (const model of input.models) {
      if (!isText(model?.data) || !isText(model?.modelClass)) {
        throw invalid(this, input, 'needs each model as { data, modelClass }, both texts');
      }
    }
  }

  static async apply({ store, uid, input, registry }) {
    const incoming = input.models.map(({ data, modelClass }) => {
      const text = input.originalUID ? data.split(input.originalUID).join(uid) : data;
      return { Model: registry.model(modelClass), row: { ...JSON.parse(text), uid } };
    });

    for (const Model of registry.models) {
      for (const { data } of await Model.rowsOf(store, uid)) await store.remove(Model, Model.keyOf(data));
    }
    const models = [];
    for (const { Model, row } of incoming) models.push(await store.write(Model, row));
    return { models };
  }
}

module.exports = { _OverwriteModelsAction };
