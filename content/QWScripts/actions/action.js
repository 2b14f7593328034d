// The base of the store's actions. An action changes the rows of the player it acts for, one input at a time, and
// says what kind it is: whether it only reads (and then the server answers it alone), whether it draws chance from
// a seed that the server gives, and whether only the server may run it.
class Action {
  static actionType = 'write';
  static seedType = 'none';
  static executeOnlyOnServer = false;

  static meta() {
    return { actionType: this.actionType, seedType: this.seedType, executeOnlyOnServer: this.executeOnlyOnServer };
  }

  /// Checks an input before anything runs; throws with what is wrong.
  static validate() {}

  /// Runs one input. `context` holds the `store`, the `uid` acted for, this input's `seed`, the action's
  /// `creationTimestamp` and `deduplicationId`, and the `registry` of models and actions.
  static async apply() {
    throw new Error(`${this.name} does nothing`);
  }
}

/// Fails with a message that names the action and the input.
function invalid(Action, input, problem) {
  return new TypeError(`${Action.name} ${problem} (input ${JSON.stringify(input)})`);
}

function isCount(value) {
  return Number.isSafeInteger(value);
}

function isText(value) {
  return typeof value === 'string';
}

module.exports = { Action, invalid, isCount, isText };
