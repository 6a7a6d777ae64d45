# The guild dungeons in the window, by a strong member of the sample guild (dungeon.seed.json)
# whose guild leads a cleared dungeon's leaderboard: out through the gate to the map, the
# dungeons on their spawn points, a closed one refused, a dungeon fought for five onigiri and
# won, its monsters fewer after, and the cleared one mined with a miner, whose job then runs.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 150

screen  guildmenu     GuildScreen/Menu
screen  guildgate     GuildScreen/GuildGate
screen  guildmap      GuildScreen/GuildMap
screen  dungeons      GuildScreen/GuildMap/DungeonRaid
screen  dungeon       GuildScreen/GuildMap/DungeonRaid/DungeonPreview
screen  mine          GuildScreen/GuildMap/DungeonRaid/DungeonPreview/MinePanel

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | rateus                                | 10        | hub+village
case     | rateus                                |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
end      | rateus                                |           | *
click    | VillageScreen/BtnBack                 |           | hub
click    | MainHub/Menu/BtnGuild                 |           | hub+guild+guildmenu
click    | GuildScreen/Menu/BtnGate              |           | hub+guild+guildgate
click    | GuildGate/BtnGoOut                    |           | hub+guild+guildmap

# The dungeons on their spawn points; the sealed one is closed.
click    | GuildMap/BtnDungeons                  |           | hub+guild+guildmap+dungeons
shows    | SpawnPoints/Spawn0/Name               | Shadow Cavern | -
shows    | SpawnPoints/Spawn1/Name               | Crystal Grotto | -
see      | SpawnPoints/Spawn2/Closed             |           | -
click    | SpawnPoints/Spawn2                    |           | hub+guild+guildmap+dungeons+popup
shows    | MainPanel/Message                     | This dungeon is close. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmap+dungeons

# A dungeon fought for five onigiri.
click    | SpawnPoints/Spawn0                    |           | hub+guild+guildmap+dungeons+dungeon
shows    | DungeonPreview/Main/DungeonName       | Shadow Cavern (Tier 1) | -
shows    | DungeonPreview/Main/Monsters          | Monsters: 30 | -
shows    | DungeonPreview/Main/LogBox/Logs       | Kenta     | -
shows    | DungeonPreview/Main/LeaderboardBox/Leaderboard | 3 monsters slain | -
click    | DungeonPreview/Main/BtnEnter          |           | hub+guild+guildmap+dungeons+dungeon+popup
shows    | MainPanel/Message                     | Enter Shadow Cavern Dungeon? | -
click    | MainPanel/Yes                         |           | *
loop     | dungeon                               | 150       | hub+battle+result
case     | dungeon                               |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | dungeon                               |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | dungeon                               |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | dungeon                               |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | dungeon                               |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | dungeon                               |           | hub+battle+nextstage
click    | NextStagePointer/BtnGo                |           | *
case     | dungeon                               |           | hub+battle+result+levelup
click    | CanvasLevelUp/BtnOk                   |           | *
end      | dungeon                               |           | *
click    | CanvasMissionComplete/BtnContinue     |           | *
see      | SpawnPoints/Spawn0                    |           | hub+guild+guildmap+dungeons
shows    | OnigiriProvisions/Onigiri             | 5/10      | -
click    | SpawnPoints/Spawn0                    |           | hub+guild+guildmap+dungeons+dungeon
shows    | DungeonPreview/Main/Monsters          | Monsters: 27 | -
shows    | DungeonPreview/Main/LeaderboardBox/Leaderboard | 6 monsters slain | -
shows    | DungeonPreview/Main/LogBox/Logs       | guild have raided this dungeon! | -
click    | DungeonPreview/Main/BtnClose          |           | hub+guild+guildmap+dungeons

# The cleared dungeon, mined by a miner; a second mining waits for the first job.
click    | SpawnPoints/Spawn1                    |           | hub+guild+guildmap+dungeons+dungeon
shows    | DungeonPreview/Main/Crystals          | 8,000     | -
shows    | DungeonPreview/Main/LeaderboardBox/Leaderboard | Mist Hollow | -
click    | DungeonPreview/Main/BtnMine           |           | hub+guild+guildmap+dungeons+dungeon+mine
shows    | MinePanel/miner1/Yield                | 400       | -
click    | MinePanel/miner1/BtnMine              |           | hub+guild+guildmap+dungeons+dungeon+mine+popup
shows    | MainPanel/Message                     | Spend 1500 provisions to mine crystals for 4 hours? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmap+dungeons+dungeon+popup
shows    | MainPanel/Message                     | You started mining the dungeon. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmap+dungeons+dungeon
shows    | DungeonPreview/Main/Crystals          | 7,600     | -
shows    | DungeonPreview/Main/LogBox/Logs       | started mining for 400 crystals. | -
click    | DungeonPreview/Main/BtnMine           |           | hub+guild+guildmap+dungeons+dungeon+popup
shows    | MainPanel/Message                     | Mining in progress. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmap+dungeons+dungeon
click    | DungeonPreview/Main/BtnClose          |           | hub+guild+guildmap+dungeons
click    | DungeonRaid/MapContainer/BtnBack      |           | hub+guild+guildmap
