// The store's game logic as the host starts it: `init(config, runtime, callback)` sets the runtime's entries,
// through which the host runs actions, asks for their kind and their seeds, finds the row key of a model, and reads
// every row. Each entry answers with JSON text; an asynchronous one through callback(result, errorMessage, stack).
// The server runs the same scripts.
const { ModelStore } = require('./model_store');
const { Registry } = require('./registry');

function parseList(text, what) {
  if (text === undefined || text === null || text === '') return [];
  const list = JSON.parse(text);
  if (!Array.isArray(list)) throw new TypeError(`${what} must be a JSON array, not ${text}`);
  return list;
}

/// Runs the work after the current call, and calls back with its answer as JSON (null for none) or its error.
function respond(callback, work) {
  Promise.resolve()
    .then(work)
    .then(
      (result) => callback(result === undefined || result === null ? null : JSON.stringify(result)),
      (error) => callback(null, String(error?.message ?? error), String(error?.stack ?? '')),
    );
}

module.exports = function init(config, runtime, callback) {
  try {
    const registry = new Registry(config.AppId);
    const store = new ModelStore(runtime);
    // The player whose rows are read as a whole: the last one acted for, since the permanent id may come later.
    let player = config.UserId;

    runtime.JsExecuteActionAsync = ({ action, inputsString, seedsString, creationTimestamp, deduplicationId, source, callback }) =>
      respond(callback, async () => {
        const Action = registry.action(action);
        const inputs = parseList(inputsString, 'The inputs');
        const seeds = parseList(seedsString, 'The seeds');
        player = source;
        for (const input of inputs) Action.validate(input);
        const results = [];
        for (const [index, input] of inputs.entries()) {
          const seed = seeds[index] ?? null;
          const context = { store, uid: source, input, seed, creationTimestamp, deduplicationId, registry };
          results.push((await Action.apply(context)) ?? null);
        }
        return results;
      });

    runtime.JsGetRngSeedAsync = ({ action, inputsString, callback }) =>
      respond(callback, () => {
        const Action = registry.action(action);
        return Action.seeds ? Action.seeds(parseList(inputsString, 'The inputs')) : null;
      });

    runtime.JsGetActionMetaAsync = ({ action, callback }) => respond(callback, () => registry.action(action).meta());

    runtime.JsGetDbKey = ({ model, key }) =>
      JSON.stringify(registry.model(model).rowKey(key ? JSON.parse(key) : {}, config.UserId));

    runtime.JsGetFetchModelActionMetadata = () => JSON.stringify(registry.fetchMetadata());

    runtime.JsRunStaticMethod = ({ className, methodName, inputString, callback }) =>
      respond(callback, () => {
        const Class = registry.classNamed(className);
        if (typeof Class[methodName] !== 'function') throw new Error(`${className} has no static method ${methodName}`);
        return Class[methodName](inputString ? JSON.parse(inputString) : {});
      });

    runtime.JsGetStaticField = ({ className, fieldName }) => {
      const Class = registry.classNamed(className);
      if (!(fieldName in Class)) throw new Error(`${className} has no static field ${fieldName}`);
      return JSON.stringify(Class[fieldName]);
    };

    runtime.JsReadAllModels = ({ callback }) =>
      respond(callback, async () => {
        const rows = [];
        for (const Model of registry.models) {
          for (const { data } of await Model.rowsOf(store, player)) {
            rows.push({ data: JSON.stringify(data), modelClass: Model.modelName });
          }
        }
        return rows;
      });

    callback();
  } catch (error) {
    callback(null, String(error?.message ?? error), String(error?.stack ?? ''));
  }
};
