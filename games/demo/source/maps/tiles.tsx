<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="demo" tilewidth="16" tileheight="16" tilecount="18" columns="8">
 <image source="tiles.png" width="128" height="48"/>
 <tile id="3">
  <properties><property name="obstructed" type="bool" value="true"/></properties>
  <animation>
   <frame tileid="3" duration="450"/>
   <frame tileid="4" duration="450"/>
   <frame tileid="5" duration="450"/>
  </animation>
 </tile>
 <tile id="4"><properties><property name="obstructed" type="bool" value="true"/></properties></tile>
 <tile id="5"><properties><property name="obstructed" type="bool" value="true"/></properties></tile>
 <tile id="6">
  <objectgroup draworder="index"><object id="1" x="2" y="4" width="12" height="11"><ellipse/></object></objectgroup>
 </tile>
 <tile id="7">
  <objectgroup draworder="index"><object id="1" x="2" y="6" width="12" height="9"><ellipse/></object></objectgroup>
 </tile>
 <tile id="8"><properties><property name="obstructed" type="bool" value="true"/></properties></tile>
 <tile id="9"><properties><property name="obstructed" type="bool" value="true"/></properties></tile>
 <tile id="10"><properties><property name="obstructed" type="bool" value="true"/></properties></tile>
 <tile id="12"><properties><property name="obstructed" type="bool" value="true"/></properties></tile>
 <tile id="13">
  <properties><property name="obstructed" type="bool" value="true"/></properties>
  <animation>
   <frame tileid="13" duration="600"/>
   <frame tileid="14" duration="600"/>
   <frame tileid="15" duration="600"/>
  </animation>
 </tile>
 <tile id="14"><properties><property name="obstructed" type="bool" value="true"/></properties></tile>
 <tile id="15"><properties><property name="obstructed" type="bool" value="true"/></properties></tile>
</tileset>
