/*
 * Moves the party by changing its own place first and letting the members catch up from a trail of
 * past places. Walk settles the new place, Follow pushes it onto the trail and hands each member
 * its step, and Animate then uses the directions the members got. The trail has kTrailSpacing
 * steps for each member, which every method here that changes either list must keep.
 */
#include "engine/Party.h"

#include <algorithm>

#include "engine/Walking.h"

namespace talvon {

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

void Party::PlaceInLine(const PartyPlace& place) {
  PlaceAt(place);
  const int dx = -DirectionDx(place.direction);
  const int dy = -DirectionDy(place.direction);
  // With the leader at x = 100 and dx = -1, step 16 lies at x = 84, where the second member
  // stands.
  for (size_t step = 0; step < trail_.size(); ++step) {
    trail_[step].x = place.x + dx * static_cast<int>(step);
    trail_[step].y = place.y + dy * static_cast<int>(step);
  }
  for (size_t k = 0; k < members_.size(); ++k) members_[k].place = trail_[k * kTrailSpacing];
}

void Party::Face(int direction) {
  place_.direction = direction;
  if (!members_.empty()) members_.front().place.direction = direction;
}

bool Party::Walk(int dx, int dy, const ObstructionTest& obstructed, bool slide) {
  const int old_x = place_.x;
  const int old_y = place_.y;
  // Just the party's place moves here. The leader's member keeps the old one until Follow, and the
  // obstruction test may read it as the start of the move.
  place_.x += dx;
  place_.y += dy;
  const int direction = DirectionOf(dx, dy);
  if (direction >= 0) place_.direction = direction;  // even when the move is then blocked
  if (!members_.empty()) {
    const Spriteset& leader = *members_.front().spriteset;
    const FreeTest free = [&](int x, int y) { return !obstructed(leader, x, y, place_.layer); };
    if (slide) {
      SlideMove(place_.x, place_.y, old_x, old_y, free);
    } else if (!free(place_.x, place_.y)) {
      place_.x = old_x;
      place_.y = old_y;
    }
  }
  if (place_.x == old_x && place_.y == old_y) return false;
  Follow();
  Animate();
  return true;
}

void Party::Follow() {
  if (trail_.empty()) return;
  // Shifts the trail by one step from its end, so no step is overwritten before it is copied; the
  // oldest drops out.
  std::move_backward(trail_.begin(), trail_.end() - 1, trail_.end());
  trail_.front() = place_;
  for (size_t k = 0; k < members_.size(); ++k) members_[k].place = trail_[k * kTrailSpacing];
}

void Party::Animate() {
  for (PartyMember& member : members_) {
    AnimateWalk(*member.spriteset, member.place.direction, member.frame, member.walk_countdown);
  }
}

}  // namespace talvon
