// The base of the store's models. A row belongs to one player and holds its own key fields, so that a row read
// from a snapshot can be written back under its key. Each write raises the row's "ver", which the server compares
// with its own to tell a device what to fetch again.
class Model {
  /// The row key of a model for a key object. The player is the key's "uid", else the player acted for.
  static rowKey(key, uid) {
    return { _id: key?.uid ?? uid, _sk: this.sortKey(key ?? {}) };
  }

  /// The sort key within the player's rows; one row a player unless a model says otherwise.
  static sortKey() {
    return 'main';
  }

  /// The key object of a row.
  static keyOf(row) {
    return { uid: row.uid };
  }

  /// Every stored row of a player, in the form of fetch results.
  static async rowsOf(store, uid) {
    return store.fetch(this, { uid });
  }

  /// A new row for a key object, before anything is written to it.
  static fresh(key) {
    return { uid: key.uid, ver: 0 };
  }
}

module.exports = { Model };
