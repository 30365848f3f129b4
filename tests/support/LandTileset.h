// The external Tiled tileset of the map tool's tests and of its fuzz target:
// land.tsx, four 8 x 8 tiles of a 16 x 16 picture land.png. Tile 0 is
// obstructed by its property, tile 3's left half by a rectangle, tile 2's
// upper-left triangle by a polygon; tiles 1 and 2 animate in turn.
#pragma once

namespace talvon::test {

inline constexpr char kLandTsx[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="land" tilewidth="8" tileheight="8" tilecount="4" columns="2">
 <image source="land.png" width="16" height="16"/>
 <tile id="0">
  <properties><property name="obstructed" type="bool" value="true"/></properties>
 </tile>
 <tile id="1">
  <animation><frame tileid="1" duration="100"/><frame tileid="2" duration="250"/></animation>
 </tile>
 <tile id="2">
  <objectgroup draworder="index" id="2"><object id="1" x="0" y="0"><polygon points="0,0 8,0 0,8"/></object></objectgroup>
 </tile>
 <tile id="3">
  <objectgroup draworder="index" id="2"><object id="1" x="0" y="0" width="4" height="8"/></objectgroup>
 </tile>
</tileset>
)";

}  // namespace talvon::test
