// Chance that follows its seed, so that the device and the server draw the same from the same seed.

/// A new seed: a whole number below 2^32.
function newSeed() {
  return Math.floor(Math.random() * 0x100000000);
}

/// Numbers from 0 up to 1, the same for the same seed.
function randomFrom(seed) {
  let state = Number(seed) >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let mixed = Math.imul(state ^ (state >>> 15), state | 1);
    mixed ^= mixed + Math.imul(mixed ^ (mixed >>> 7), mixed | 61);
    return ((mixed ^ (mixed >>> 14)) >>> 0) / 0x100000000;
  };
}

/// One entry of a table of { weight }, drawn with `random`.
function pick(table, random) {
  const total = table.reduce((sum, entry) => sum + entry.weight, 0);
  let left = random() * total;
  for (const entry of table) {
    left -= entry.weight;
    if (left < 0) return entry;
  }
  return table[table.length - 1];
}

module.exports = { newSeed, randomFrom, pick };
