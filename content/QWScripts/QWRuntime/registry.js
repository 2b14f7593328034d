// The models and actions of the game logic, by name.
const { models } = require('../models');
const characters = require('../actions/characters');
const inventory = require('../actions/inventory');
const profile = require('../actions/profile');
const snapshots = require('../actions/snapshots');

const actions = [inventory, profile, characters, snapshots].flatMap((module) => Object.values(module));

class Registry {
  constructor(appId) {
    this.tablePrefix = `quaywright_${appId}_`;
    this.models = models;
    this.actions = actions;
  }

  action(name) {
    const found = this.actions.find((Action) => Action.name === name);
    if (!found) throw new Error(`There is no action ${name}`);
    return found;
  }

  /// A model by its name or its table name.
  model(name) {
    const modelName = String(name).split(this.tablePrefix).join('');
    const found = this.models.find((Model) => Model.modelName === modelName);
    if (!found) throw new Error(`There is no model ${name}`);
    return found;
  }

  /// An action or a model, for its static methods and fields.
  classNamed(name) {
    const found = this.actions.find((Action) => Action.name === name) ?? this.models.find((Model) => Model.modelName === name);
    if (!found) throw new Error(`There is no action or model ${name}`);
    return found;
  }

  tableName(Model) {
    return this.tablePrefix + Model.modelName;
  }

  /// The actions that load the models, each to run at start, and which of them load each model's table.
  fetchMetadata() {
    const fetching = this.actions.filter((Action) => Array.isArray(Action.fetches));
    const modelToActionsMap = {};
    for (const Model of this.models) {
      modelToActionsMap[this.tableName(Model)] = fetching
        .filter((Action) => Action.fetches.includes(Model))
        .map((Action) => Action.name);
    }
    return { actions: fetching.map((Action) => Action.name), modelToActionsMap };
  }
}

module.exports = { Registry };
