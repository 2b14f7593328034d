/*
 * Reduces the raw results of the five detectors to the list of matches to resolve. Lines are first
 * split by length, then the shapes are handled from strongest to weakest: lines of five or more,
 * Ts, Ls, lines of four, squares, lines of three. A stronger match either takes over the pieces of
 * weaker ones that overlap it or has them dropped, so the order of the steps decides which type a
 * group of candies ends up with.
 */
#include "match3/board/match.h"

#include <algorithm>

namespace Tessellary::Game::Common {

bool Match::Contains(const Engine::Ref<Engine::Object>& tile) const {
  return std::ranges::find(tiles, tile) != tiles.end();
}

bool Match::Overlaps(const Match& other) const {
  return std::ranges::any_of(tiles, [&](const Engine::Ref<Engine::Object>& tile) { return other.Contains(tile); });
}

namespace {

// The detectors have no fields, so one constant instance of each serves all calls.
const HorizontalMatchDetector horizontal;
const VerticalMatchDetector vertical;
const TshapedMatchDetector tShaped;
const LshapedMatchDetector lShaped;
const FourSquareMatchDetector fourSquare;

void Append(std::vector<Match>& to, const std::vector<Match>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

/// The union of `a` into `b`, where `a` may be `b` itself. Only the matches of `b` that have had their turn count as
/// visited: a match of `a` that overlaps two of `b` adds its pieces to both.
void Union(std::vector<Match>& a, std::vector<Match>& b, bool same) {
  std::vector<bool> visited(a.size(), false), removed(a.size(), false);
  for (size_t index = 0; index < b.size(); ++index) {
    if (same) visited[index] = true;
    // Gains wait here until the inner loop ends, so overlap is judged by the pieces the match had
    // when its turn began. If it holds pieces 1, 2, 3 and `a` has 3, 4, 5 and 5, 6, 7, it grows to
    // 1 to 5 and the last match stays in `a`.
    std::vector<Engine::Ref<Engine::Object>> added;
    for (size_t other = 0; other < a.size(); ++other) {
      if (visited[other] || !a[other].Overlaps(b[index])) continue;
      for (const auto& tile : a[other].tiles) {
        if (!b[index].Contains(tile) && std::ranges::find(added, tile) == added.end()) added.push_back(tile);
      }
      removed[other] = true;
    }
    // Adding at the end keeps the match's own first piece in front; its type does not change
    // either.
    b[index].tiles.insert(b[index].tiles.end(), added.begin(), added.end());
  }
  std::vector<Match> kept;
  for (size_t other = 0; other < a.size(); ++other) {
    if (!removed[other]) kept.push_back(std::move(a[other]));
  }
  a = std::move(kept);
}

} // namespace

MatchPriority::ByLength MatchPriority::SortIntoDifferentLengthMatches(const std::vector<Match>& matches) {
  ByLength sorted;
  for (const Match& match : matches) {
    auto& into = match.tiles.size() > 4 ? sorted.longer : match.tiles.size() == 4 ? sorted.four : sorted.shorter;
    into.push_back(match);
  }
  return sorted;
}

void MatchPriority::UnionMatchesThatOverlap(std::vector<Match>& a, std::vector<Match>& b) {
  Union(a, b, &a == &b);
}

void MatchPriority::UnionMatchesThatOverlap(std::vector<Match>& a) {
  Union(a, a, true);
}

// One shared piece is enough to drop the whole match, and unlike in a union its pieces are not
// handed over.
void MatchPriority::RemoveMatchesThatOverlap(std::vector<Match>& a, const std::vector<Match>& b) {
  std::erase_if(a, [&](const Match& match) {
    return std::ranges::any_of(b, [&](const Match& other) { return match.Overlaps(other); });
  });
}

std::vector<Match> MatchPriority::GetAllValidMatches(const GameBoard& board) {
  std::vector<Match> t = tShaped.DetectMatches(board);
  std::vector<Match> l = lShaped.DetectMatches(board);
  std::vector<Match> squares = fourSquare.DetectMatches(board);
  auto [h5, h4, h3] = SortIntoDifferentLengthMatches(horizontal.DetectMatches(board));
  auto [v5, v4, v3] = SortIntoDifferentLengthMatches(vertical.DetectMatches(board));
  std::vector<Match> result;

  if (!h5.empty()) {
    UnionMatchesThatOverlap(v3, h5);
    UnionMatchesThatOverlap(v4, h5);
    // `result` receives copies, so the unions must come first. A row of 5 crossed by a column of 3
    // enters as one horizontal match of 7 pieces, and the T found in the same cells is then
    // dropped.
    Append(result, h5);
    for (auto* list : {&t, &l, &squares})
      RemoveMatchesThatOverlap(*list, h5);
  }
  if (!v5.empty()) {
    UnionMatchesThatOverlap(h3, v5);
    UnionMatchesThatOverlap(h4, v5);
    Append(result, v5);
    for (auto* list : {&t, &l, &squares})
      RemoveMatchesThatOverlap(*list, v5);
  }
  if (!t.empty()) {
    // Two Ts can share a stem: two columns of 3 joined by one candy between their middles become
    // one match of 7.
    UnionMatchesThatOverlap(t);
    Append(result, t);
    for (auto* list : {&l, &squares, &h4, &v4, &h3, &v3})
      RemoveMatchesThatOverlap(*list, t);
  }
  if (!l.empty()) {
    Append(result, l);
    for (auto* list : {&squares, &h4, &v4, &h3, &v3})
      RemoveMatchesThatOverlap(*list, l);
  }
  if (!h4.empty()) {
    Append(result, h4);
    RemoveMatchesThatOverlap(squares, h4);
  }
  if (!v4.empty()) {
    Append(result, v4);
    RemoveMatchesThatOverlap(squares, v4);
  }
  if (!squares.empty()) {
    // A square with a row of 3 along its top becomes a square match of 5 pieces, and that row is
    // no longer listed by itself.
    UnionMatchesThatOverlap(h3, squares);
    UnionMatchesThatOverlap(v3, squares);
    Append(result, squares);
  }
  Append(result, h3);
  Append(result, v3);
  return result;
}

} // namespace Tessellary::Game::Common
