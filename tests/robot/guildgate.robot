# The guild gate and the world map in the window, by a strong co-leader of the sample guild
# (guildgate.seed.json) whose gate holds a defender posted long ago and a bandit camp: the
# posts and the camp, relieving the defender, going out to the map, a search and an
# extortion, a search and a raid won, back through the guild to the gate, and a bandit fight
# won.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 120

screen  guildmenu     GuildScreen/Menu
screen  guildgate     GuildScreen/GuildGate
screen  guildmap      GuildScreen/GuildMap
screen  villagefound  GuildScreen/GuildMap/SearchResult
screen  raidcomplete  BattleScreen/CanvasVillageRaidComplete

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
shows    | GuildScreen/Menu/GuildName            | Mist Hollow | -

# The gate: the posted defender, the camp, and his relief.
click    | GuildScreen/Menu/BtnGate              |           | hub+guild+guildgate
shows    | GuildGate/Posts/Post0/Info/PlayerName | Kenta     | -
shows    | GuildGate/Posts/Post0/Info/Stamina/Value | 80/100 | -
shows    | GuildGate/Bandits/Stamina/Value       | 30/100    | -
shows    | GuildGate/Bandits/Time                | 23h       | -
click    | GuildGate/Posts/Post1/BtnPost         |           | hub+guild+guildgate+popup
shows    | MainPanel/Message                     | No one is assigned on this spot. | -
click    | MainPanel/Yes                         |           | hub+guild+guildgate
click    | GuildGate/Posts/Post0/BtnPost         |           | hub+guild+guildgate+popup
shows    | MainPanel/Message                     | Would you like to relieve Kenta from this position? | -
click    | MainPanel/Yes                         |           | hub+guild+guildgate+popup
shows    | MainPanel/Message                     | Kenta has been relieved as a defender. | -
click    | MainPanel/Yes                         |           | hub+guild+guildgate
gone     | GuildGate/Posts/Post0/Info            |           | -

# Out to the map: a village found and extorted.
click    | GuildGate/BtnGoOut                    |           | hub+guild+guildmap
click    | GuildMap/BtnSearch                    |           | *
see      | GuildMap/SearchResult/VillageName     |           | hub+guild+guildmap+villagefound
shows    | GuildMap/SearchResult/VillageName     | Village   | -
shows    | OnigiriProvisions/Onigiri             | 2/10      | -
click    | GuildMap/SearchResult/BtnExtort       |           | hub+guild+guildmap+villagefound+popup
shows    | MainPanel/Message                     | Attempt to extort village? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmap+popup
shows    | MainPanel/Message                     | provisions from the village. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmap

# Another village, raided and won.
click    | GuildMap/BtnSearch                    |           | *
see      | GuildMap/SearchResult/VillageName     |           | hub+guild+guildmap+villagefound
click    | GuildMap/SearchResult/BtnRaid         |           | *
loop     | raid                                  | 150       | hub+battle+raidcomplete
case     | raid                                  |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | raid                                  |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | raid                                  |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | raid                                  |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | raid                                  |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | raid                                  |           | hub+battle+nextstage
click    | NextStagePointer/BtnGo                |           | *
end      | raid                                  |           | *
shows    | CanvasVillageRaidComplete/VillageName | Village   | hub+battle+raidcomplete
click    | CanvasVillageRaidComplete/BtnClose    |           | *
see      | GuildMap/BtnSearch                    |           | hub+guild+guildmap

# Back through the guild to the gate, and a bandit fight won.
click    | GuildMap/BtnBack                      |           | hub+guild+guildmenu
click    | GuildScreen/Menu/BtnGate              |           | hub+guild+guildgate
click    | GuildGate/Bandits/BtnBandits          |           | hub+guild+guildgate+popup
shows    | MainPanel/Message                     | Fight bandits? (200 provisions) | -
click    | MainPanel/Yes                         |           | *
loop     | bandits                               | 150       | hub+battle+result
case     | bandits                               |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | bandits                               |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | bandits                               |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | bandits                               |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | bandits                               |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | bandits                               |           | hub+battle+nextstage
click    | NextStagePointer/BtnGo                |           | *
case     | bandits                               |           | hub+battle+result+levelup
click    | CanvasLevelUp/BtnOk                   |           | *
end      | bandits                               |           | *
click    | CanvasMissionComplete/BtnContinue     |           | *
see      | GuildScreen/Menu/GuildName            |           | hub+guild+guildmenu
