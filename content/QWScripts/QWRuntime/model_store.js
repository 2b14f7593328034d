// The rows of the models, read and written through the host, which keeps them. Every write goes out in the form of a
// fetch result, so that the server's answer to an action can carry the rows that it changed.
class ModelStore {
  constructor(runtime) {
    this.runtime = runtime;
  }

  /// The stored row for a key object, or null.
  async read(Model, key) {
    const { _id, _sk } = Model.rowKey(key);
    const text = await this.runtime.JsGetModelAsync(Model.modelName, _id, _sk);
    return text ? JSON.parse(text) : null;
  }

  /// The stored row, or a fresh one that is not yet written.
  async readOrFresh(Model, key) {
    return (await this.read(Model, key)) ?? Model.fresh(key);
  }

  /// Writes a row under its own key, one version on.
  async write(Model, row) {
    const { _id, _sk } = Model.rowKey(Model.keyOf(row));
    const data = { ...row, ver: (Number.isInteger(row.ver) ? row.ver : 0) + 1 };
    await this.runtime.JsSetModelAsync(Model.modelName, _id, _sk, JSON.stringify(data));
    return { model: Model.modelName, id: _id, sk: _sk, data };
  }

  async remove(Model, key) {
    const { _id, _sk } = Model.rowKey(key);
    await this.runtime.JsSetModelAsync(Model.modelName, _id, _sk, null);
    return { model: Model.modelName, id: _id, sk: _sk };
  }

  /// A stored row in the form of a fetch result, or nothing.
  async fetch(Model, key) {
    const data = await this.read(Model, key);
    if (data === null) return [];
    const { _id, _sk } = Model.rowKey(key);
    return [{ model: Model.modelName, id: _id, sk: _sk, data }];
  }
}

module.exports = { ModelStore };
