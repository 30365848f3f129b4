#include "engine/Party.h"

#include <algorithm>

namespace talvon {
namespace {

// The direction of a move; -1 for no move.
int DirectionOf(int dx, int dy) {
  static const int kDirections[3][3] = {
      {7, 0, 1},   // dy < 0: dx < 0, 0, > 0
      {6, -1, 2},  // dy = 0
      {5, 4, 3},   // dy > 0
  };
  return kDirections[(dy > 0) - (dy < 0) + 1][(dx > 0) - (dx < 0) + 1];
}

}  // namespace

bool Party::AddCharacter(const std::string& name) {
  Spriteset* spriteset = spritesets_.Load(name);
  if (!spriteset) return false;
  PartyMember member;
  member.place = place_;
  member.spriteset = spriteset;
  members_.push_back(member);
  // The new member's steps repeat the oldest step so far (the party's own
  // place when it is the first), so it stands where the trail ends.
  const PartyPlace last = trail_.empty() ? place_ : trail_.back();
  trail_.insert(trail_.end(), kTrailSpacing, last);
  return true;
}

void Party::Clear() {
  for (const PartyMember& member : members_) spritesets_.Release(member.spriteset);
  members_.clear();
  trail_.clear();
  place_ = PartyPlace();
}

void Party::PlaceAt(const PartyPlace& place) {
  place_ = place;
  for (PartyMember& member : members_) {
    member.place = place;
    member.walk_countdown = 0;
    member.frame = 0;
  }
  std::fill(trail_.begin(), trail_.end(), place);
}

void Party::Walk(int dx, int dy, const ObstructionTest& obstructed) {
  const int old_x = place_.x;
  const int old_y = place_.y;
  place_.x += dx;
  place_.y += dy;
  const int direction = DirectionOf(dx, dy);
  if (direction >= 0) place_.direction = direction;  // even when the move is then blocked
  if (!members_.empty()) Collide(old_x, old_y, obstructed);
  if (place_.x == old_x && place_.y == old_y) return;
  Follow();
  Animate();
}

void Party::Collide(int old_x, int old_y, const ObstructionTest& obstructed) {
  const Spriteset& leader = *members_.front().spriteset;
  const auto free = [&](int x, int y) { return !obstructed(leader, x, y, place_.layer); };
  int& x = place_.x;
  int& y = place_.y;
  if (free(x, y)) return;
  const bool horizontal = x != old_x;
  const bool vertical = y != old_y;
  if (horizontal && !vertical) {  // slide past the obstacle by a pixel up or down
    if (free(x, y - 1)) {
      --y;
    } else if (free(x, y + 1)) {
      ++y;
    } else {
      x = old_x;
    }
  } else if (vertical && !horizontal) {
    if (free(x - 1, y)) {
      --x;
    } else if (free(x + 1, y)) {
      ++x;
    } else {
      y = old_y;
    }
  } else if (horizontal && vertical) {  // keep whichever part of the move is free
    if (free(x, old_y)) {
      y = old_y;
    } else if (free(old_x, y)) {
      x = old_x;
    } else {
      x = old_x;
      y = old_y;
    }
  }
}

void Party::Follow() {
  if (trail_.empty()) return;
  std::move_backward(trail_.begin(), trail_.end() - 1, trail_.end());
  trail_.front() = place_;
  for (size_t k = 0; k < members_.size(); ++k) members_[k].place = trail_[k * kTrailSpacing];
}

// A direction without frames has nothing to animate: its frame stays 0.
void Party::Animate() {
  for (PartyMember& member : members_) {
    if (--member.walk_countdown >= 0) continue;
    const int direction = member.place.direction;
    const int count = member.spriteset->GetFrameCount(direction);
    member.frame = count > 0 ? (member.frame + 1) % count : 0;
    member.walk_countdown = member.spriteset->GetFrameDelay(direction, member.frame);
  }
}

}  // namespace talvon
