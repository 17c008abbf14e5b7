/*
 * Holds the expected room layout as two tables that tests can compare with the game's content.
 * room_table() gives the rooms and opening_table() the passages, which refer to rooms by name.
 * Positions in the two are tied together: a room's world origin follows from its map position, and
 * adding an opening's local point to it gives the opening's world point. A change to a room's
 * place therefore has to be carried into its neighbours and its openings as well.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/vector2.hpp"

// The world as designed: every room with its map cell, size in cells, layout neighbours,
// parameters and hub, in the layout's scene order; and every opening between two rooms with
// its world centre and its point in each room. The tests hold the content to this.
struct RoomRow {
    // Rows are filled by position, so a field added or moved here changes the meaning of the
    // values in the table. The names are plain character pointers: wrap one in std::string before
    // comparing with ==, which would otherwise compare addresses.
    const char* name;
    // A cell is 13 map pixels wide and high and 424 x 256 in the world. ISL_Start at {78, 156} is
    // cell 6, 12, so its world origin is {2544, 3072}. Negative values work the same way: ISL_Boss
    // at -208 is row -16, world y -4096.
    engine::Vector2 map;   // top-left in map pixels
    // Multiply by the cell for the world size: {2, 1} is 848 x 256. The room's map rectangle grows
    // by 13 pixels per cell, so FRM_Side covers x 91 to 117 and FRM_Silo begins at 117.
    engine::Vector2 size;  // in 424 x 256 cells
    // Neighbours need not have an opening between them. ISL_Start lists ISL_Spirit, which borders
    // it from above, and FRM_Entrance, which meets it only at a corner, yet its sole opening leads
    // to FRM_Side. The list is empty for a room that stands apart, such as Finale.
    std::vector<std::string> adjacent;
    // Several rooms may share one track; the seven FRM rooms all name "Farm".
    const char* music;
    // "regular" leaves the rain to its cycle, while "none" holds it at no rain. The farm shows
    // both: FRM_Side is "regular", FRM_Entrance above it "none".
    const char* weather;
    // Belongs to the room as a whole, so neighbours can differ: FRM_Side has "grass" and FRM_Silo
    // "dirt".
    const char* ground;
    // True for the rows from CR_EntranceLeft to CR_Boss. The name prefix does not decide it, since
    // CR_DFSBelow is false.
    bool darkness;
    // Measured from the room's top-left corner, so it has to stay within the size in world units.
    // FRM_Side's {424, 150} lies in 848 x 256 and becomes {3392, 3222} in the world.
    engine::Vector2 hub;  // the start position, local
};

struct OpeningRow {
    // A pair is written once, in one direction only, so a search for a room's openings has to look
    // at both a and b. The order does not follow room_table(): FRST_Battle_01 stands before
    // FRST_Wisp here.
    const char* a;
    const char* b;
    // The same point as local_a seen from a and local_b seen from b. For ISL_Start and FRM_Side,
    // 2544 + 424 and 2968 + 0 both give x 2968, and 3072 + 128 gives y 3200 from either room.
    engine::Vector2 world;
    // Lies on the room's border: an x of 0 or the full width for a side passage, a y of 0 or the
    // full height for one above or below.
    engine::Vector2 local_a;
    // On the opposite border from local_a. FRM_Side leaves at its top, y 0, and FRM_Entrance is
    // entered at its bottom, y 256. The other coordinate differs when the rooms are offset, as
    // with 128 and 640 between the two forest caves.
    engine::Vector2 local_b;
};

inline const std::vector<RoomRow>& room_table() {
    // Built on the first call and kept until the program ends, so references and pointers to rows
    // stay valid. The function is inline, so the source files that include this header share one
    // table.
    static const std::vector<RoomRow> rows = {
    {"ISL_Start", {78, 156}, {1, 1}, {"FRM_Side", "FRM_Entrance", "ISL_Spirit"}, "IslandTutorial", "regular", "grass", false, {212, 150}},
    {"FRM_Side", {91, 156}, {2, 1}, {"ISL_Start", "FRM_Silo", "FRM_Entrance", "FRM_DFS_inside", "ISL_Spirit"}, "Farm", "regular", "grass", false, {424, 150}},
    {"FRM_Silo", {117, 156}, {1, 1}, {"FRM_Side", "FRM_Entrance", "FRM_DFS_inside", "FRST_Cave_big"}, "Farm", "regular", "dirt", false, {212, 160}},
    {"FRM_Entrance", {91, 143}, {2, 1}, {"ISL_Start", "FRM_Side", "FRM_Silo", "FRM_DFS_inside", "FRM_Greenhouse", "FRM_Back", "ISL_Spirit"}, "Farm", "none", "wood", false, {424, 140}},
    {"FRM_DFS_inside", {117, 143}, {1, 1}, {"FRM_Side", "FRM_Silo", "FRM_Entrance", "FRM_Greenhouse", "FRM_Back", "FRST_Cave_big"}, "Farm", "none", "metal", false, {212, 215}},
    {"FRM_Greenhouse", {91, 117}, {2, 2}, {"FRM_Entrance", "FRM_DFS_inside", "FRM_Back", "MNT_DarkMountain_01", "ISL_Spirit"}, "Farm", "regular", "grass", false, {424, 384}},
    {"FRM_Back", {117, 117}, {1, 2}, {"FRM_Entrance", "FRM_DFS_inside", "FRM_Greenhouse", "FRST_Cave_big", "MNT_DarkMountain_01"}, "Farm", "regular", "dirt", false, {212, 384}},
    {"FRST_Cave_big", {130, 130}, {2, 2}, {"FRM_Silo", "FRM_DFS_inside", "FRM_Back", "FRST_Cave_exit"}, "ForestDark", "none", "dirt", false, {424, 128}},
    {"FRST_Cave_exit", {156, 104}, {1, 3}, {"FRST_Cave_big", "FRST_Spirit_path", "FRST_Spirit"}, "ForestDark", "none", "dirt", false, {212, 384}},
    {"FRST_Spirit_path", {169, 104}, {2, 1}, {"FRST_Cave_exit", "FRST_Spirit", "FRST_Graveyard"}, "ForestMain", "regular", "forest", false, {212, 128}},
    {"FRST_Spirit", {169, 117}, {2, 2}, {"FRST_Cave_exit", "FRST_Spirit_path", "FRST_Graveyard"}, "ForestMain", "regular", "forest", false, {460, 300}},
    {"FRST_Graveyard", {195, 91}, {1, 3}, {"FRST_Spirit_path", "FRST_Spirit", "FRST_Wisp", "FRST_Battle_01"}, "Graveyard", "regular", "forest", false, {212, 384}},
    {"FRST_Wisp", {208, 91}, {3, 2}, {"FRST_Graveyard", "FRST_Battle_01", "FRST_Boss"}, "ForestMain", "regular", "forest", false, {212, 380}},
    {"FRST_Battle_01", {208, 117}, {3, 2}, {"FRST_Graveyard", "FRST_Wisp", "FRST_Spirit_02", "FRST_Boss"}, "DungBeetles", "regular", "dirt", false, {636, 384}},
    {"FRST_Spirit_02", {247, 130}, {2, 3}, {"FRST_Battle_01", "FRST_Boss", "FRST_LighthouseTop"}, "ForestMain", "regular", "forest", false, {424, 250}},
    {"FRST_Boss", {247, 104}, {1, 2}, {"FRST_Wisp", "FRST_Battle_01", "FRST_Spirit_02", "FRST_LighthouseTop"}, "ForestDark", "regular", "wood", false, {205, 380}},
    {"FRST_LighthouseTop", {260, 91}, {2, 3}, {"FRST_Spirit_02", "FRST_Boss"}, "Velmor_wide", "regular", "wood", false, {400, 260}},
    {"MNT_DarkMountain_01", {104, 52}, {2, 5}, {"FRM_Greenhouse", "FRM_Back", "MNT_Airship_1", "ISL_Airship_3"}, "Mountain2", "regular", "dirt", false, {636, 640}},
    {"MNT_Airship_1", {130, 39}, {2, 2}, {"MNT_DarkMountain_01", "MNT_Airship_2", "ISL_Airship_3"}, "AirshipAmbiance", "regular", "dirt", false, {424, 256}},
    {"MNT_Airship_2", {156, 26}, {3, 2}, {"MNT_Airship_1", "MNT_Spirit"}, "Mountain1", "regular", "dirt", false, {300, 384}},
    {"MNT_Spirit", {195, 26}, {2, 2}, {"MNT_Airship_2", "MNT_Spirit_02"}, "Beehive", "regular", "grass", false, {250, 384}},
    {"MNT_Spirit_02", {221, 26}, {3, 2}, {"MNT_Spirit", "MNT_Boss"}, "Temple", "regular", "dirt", false, {636, 300}},
    {"MNT_Boss", {260, 26}, {2, 2}, {"MNT_Spirit_02"}, "MountainTop", "regular", "wood", false, {300, 200}},
    {"ISL_Spirit", {65, 117}, {2, 3}, {"ISL_Start", "FRM_Side", "FRM_Entrance", "FRM_Greenhouse", "ISL_Construction"}, "Islands1", "regular", "grass", false, {424, 384}},
    {"ISL_Construction", {52, 65}, {2, 4}, {"ISL_Spirit", "ISL_Construction_Exit"}, "Construction", "regular", "metal", false, {424, 500}},
    {"ISL_Construction_Exit", {52, 39}, {2, 2}, {"ISL_Construction", "ISL_Airship_3"}, "Construction", "regular", "metal", false, {424, 256}},
    {"ISL_Airship_3", {78, 26}, {4, 2}, {"MNT_DarkMountain_01", "MNT_Airship_1", "ISL_Construction_Exit"}, "AirshipAmbiance", "regular", "wood", false, {800, 384}},
    {"ISL_Spirit_2", {91, -195}, {2, 1}, {"ISL_Boss"}, "Islands1", "regular", "grass", false, {500, 150}},
    {"ISL_Boss", {117, -208}, {1, 2}, {"ISL_Spirit_2"}, "Islands1", "regular", "wood", false, {212, 320}},
    {"CR_EntranceLeft", {117, 351}, {1, 1}, {"CR_ConnectionLeft_2"}, "TheCore", "none", "dirt", true, {250, 128}},
    {"CR_ConnectionLeft_2", {130, 338}, {1, 2}, {"CR_EntranceLeft", "CR_CrashExit"}, "TheCore", "none", "dirt", true, {212, 256}},
    {"CR_CrashExit", {143, 325}, {2, 2}, {"CR_ConnectionLeft_2", "CR_MapRoom", "CR_DarkMountainPath"}, "TheCore", "none", "metal", true, {424, 300}},
    {"CR_MapRoom", {169, 325}, {1, 1}, {"CR_CrashExit", "CR_EntranceRight"}, "TheCore", "none", "metal", true, {212, 128}},
    {"CR_EntranceRight", {182, 325}, {2, 1}, {"CR_MapRoom"}, "TheCore", "none", "dirt", true, {600, 128}},
    {"CR_DarkMountainPath", {143, 299}, {1, 2}, {"CR_CrashExit", "CR_Lightchamber"}, "TheCore", "none", "dirt", true, {212, 256}},
    {"CR_Lightchamber", {130, 273}, {2, 2}, {"CR_DarkMountainPath", "CR_Spirit"}, "LightChamber", "none", "water", true, {636, 300}},
    {"CR_Spirit", {156, 273}, {1, 1}, {"CR_Lightchamber", "CR_KingdomPath_2"}, "TheCore", "none", "dirt", true, {212, 160}},
    {"CR_KingdomPath_2", {169, 260}, {1, 2}, {"CR_Spirit", "CR_Spirit_02"}, "TheCore", "none", "dirt", true, {212, 256}},
    {"CR_Spirit_02", {182, 260}, {1, 1}, {"CR_KingdomPath_2", "CR_Boss"}, "TheCore", "none", "dirt", true, {212, 160}},
    {"CR_Boss", {195, 234}, {1, 3}, {"CR_Spirit_02"}, "TheCore", "none", "metal", true, {212, 640}},
    {"CR_DFSBelow", {117, 377}, {2, 1}, {}, "PaintersHouse", "none", "wood", false, {600, 150}},
    {"Finale", {312, 234}, {1, 4}, {}, "DrowningAmbient", "none", "water", false, {210, 200}},
    {"DevRoom", {312, 182}, {1, 1}, {}, "DevRoom", "none", "dirt", false, {212, 128}},
    {"Playground", {338, 182}, {1, 1}, {}, "DevRoom", "none", "dirt", false, {212, 128}},
    };
    return rows;
}

inline const std::vector<OpeningRow>& opening_table() {
    // Room names must match room_table() letter for letter, as nothing here checks them. Rooms
    // with an empty neighbour list have no row.
    static const std::vector<OpeningRow> rows = {
    {"ISL_Start", "FRM_Side", {2968, 3200}, {424, 128}, {0, 128}},
    {"FRM_Side", "FRM_Entrance", {3180, 3072}, {212, 0}, {212, 256}},
    {"FRM_Side", "FRM_Silo", {3816, 3200}, {848, 128}, {0, 128}},
    {"FRM_Entrance", "FRM_DFS_inside", {3816, 2944}, {848, 128}, {0, 128}},
    {"FRM_Entrance", "FRM_Greenhouse", {3604, 2816}, {636, 0}, {636, 512}},
    {"FRM_Greenhouse", "FRM_Back", {3816, 2684}, {848, 380}, {0, 380}},
    {"FRM_Greenhouse", "ISL_Spirit", {2968, 2688}, {0, 384}, {848, 384}},
    {"FRM_Back", "MNT_DarkMountain_01", {4028, 2304}, {212, 0}, {636, 1280}},
    {"FRM_Back", "FRST_Cave_big", {4240, 2688}, {424, 384}, {0, 128}},
    {"FRST_Cave_big", "FRST_Cave_exit", {5088, 2688}, {848, 128}, {0, 640}},
    {"FRST_Cave_exit", "FRST_Spirit_path", {5512, 2176}, {424, 128}, {0, 128}},
    {"FRST_Spirit_path", "FRST_Spirit", {5724, 2304}, {212, 256}, {212, 0}},
    {"FRST_Spirit_path", "FRST_Graveyard", {6360, 2176}, {848, 128}, {0, 384}},
    {"FRST_Graveyard", "FRST_Battle_01", {6784, 2432}, {424, 640}, {0, 128}},
    {"FRST_Battle_01", "FRST_Wisp", {6996, 2304}, {212, 0}, {212, 512}},
    {"FRST_Battle_01", "FRST_Spirit_02", {8056, 2688}, {1272, 384}, {0, 128}},
    {"FRST_Spirit_02", "FRST_Boss", {8261, 2560}, {205, 0}, {205, 512}},
    {"FRST_Spirit_02", "FRST_LighthouseTop", {8692, 2560}, {636, 0}, {212, 768}},
    {"MNT_DarkMountain_01", "MNT_Airship_1", {4240, 1152}, {848, 128}, {0, 384}},
    {"MNT_Airship_1", "MNT_Airship_2", {5088, 896}, {848, 128}, {0, 384}},
    {"MNT_Airship_2", "MNT_Spirit", {6360, 896}, {1272, 384}, {0, 384}},
    {"MNT_Spirit", "MNT_Spirit_02", {7208, 896}, {848, 384}, {0, 384}},
    {"MNT_Spirit_02", "MNT_Boss", {8480, 712}, {1272, 200}, {0, 200}},
    {"ISL_Spirit", "ISL_Construction", {2332, 2304}, {212, 0}, {636, 1024}},
    {"ISL_Construction", "ISL_Construction_Exit", {2120, 1280}, {424, 0}, {424, 512}},
    {"ISL_Construction_Exit", "ISL_Airship_3", {2544, 896}, {848, 128}, {0, 384}},
    {"ISL_Spirit_2", "ISL_Boss", {3816, -3776}, {848, 64}, {0, 320}},
    {"CR_EntranceLeft", "CR_ConnectionLeft_2", {4240, 7040}, {424, 128}, {0, 384}},
    {"CR_ConnectionLeft_2", "CR_CrashExit", {4664, 6784}, {424, 128}, {0, 384}},
    {"CR_CrashExit", "CR_MapRoom", {5512, 6528}, {848, 128}, {0, 128}},
    {"CR_MapRoom", "CR_EntranceRight", {5936, 6528}, {424, 128}, {0, 128}},
    {"CR_CrashExit", "CR_DarkMountainPath", {4876, 6400}, {212, 0}, {212, 512}},
    {"CR_DarkMountainPath", "CR_Lightchamber", {4876, 5888}, {212, 0}, {636, 512}},
    {"CR_Lightchamber", "CR_Spirit", {5088, 5504}, {848, 128}, {0, 128}},
    {"CR_Spirit", "CR_KingdomPath_2", {5512, 5504}, {424, 128}, {0, 384}},
    {"CR_KingdomPath_2", "CR_Spirit_02", {5936, 5248}, {424, 128}, {0, 128}},
    {"CR_Spirit_02", "CR_Boss", {6360, 5248}, {424, 128}, {0, 640}},
    };
    return rows;
}
