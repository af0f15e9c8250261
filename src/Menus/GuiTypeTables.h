#pragma once
// The text and type tables the menus share for units, vehicles and spells.
// The accessors take the race as the tables are laid out (0 Roman, 1 Viking,
// 2 Maya); any other race, the fourth campaign's included, gets the Roman
// entry, and an index outside a table gives 0 (no text, no type).

// Level-1 type of the race's special soldier (levels 2 and 3 follow), and
// its job text.
int GuiSpecialSoldierType(int race);
int GuiSpecialSoldierTextId(int race);
// Name (k 0) or long tooltip (k 1) of a good 0 to 37 (0 for good 0).
int GuiGoodTextId(int good, int k);
// The five specialist types in their bar order.
int GuiSpecialistType(int slot);
// Tooltip text of spell slot 0 to 7.
int GuiMagicTextId(int race, int slot);
// Tooltip (k 0) or extended tooltip (k 1) of a vehicle type 0 to 5.
int GuiVehicleTextId(int race, int vehicle, int k);
// Tooltip of a unit type 0 to 60 (0 for types without one).
int GuiHomlingTextId(int type);
// The picture frame race × perRace + type; -1 (no frame) when that leaves
// the int range, as a record's bytes may make it.
int GuiPictureFrame(int race, int perRace, int type);
