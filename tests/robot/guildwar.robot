# The guild war in the window, by a strong member of an enlisted guild while the war window is
# open (guildwar.seed.json): the war screen and its season's leaderboard, the own guild's row,
# an attack on a guild with no defender standing (its points at once), and an attack on the
# world's sample guild, whose stationed defender is fought and beaten; the won battle's war
# points and the way back to the guild.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  guildmenu     GuildScreen/Menu
screen  guildwar      GuildScreen/GuildWar
screen  warresult     BattleScreen/CanvasGuildWarComplete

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
shows    | GuildScreen/Menu/GuildName            | Iron Reed | -

# The season's board: the sample guild first, the guild without defenders, the own guild last.
click    | GuildScreen/Menu/BtnWar               |           | hub+guild+guildmenu+guildwar
shows    | GuildWar/Window/Title                 | Guild War Season 3 | -
shows    | GuildWar/Window/List/Content/Row0/Name | Mist Hollow | -
shows    | GuildWar/Window/List/Content/Row1/Name | Empty Gate | -
shows    | GuildWar/Window/List/Content/Row2/Name | Iron Reed | -
click    | GuildWar/Window/List/Content/Row2     |           | hub+guild+guildmenu+guildwar+popup
shows    | MainPanel/Message                     | This is your guild | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildwar

# No defender stands at the empty gate: the attack pays its points at once, and the own guild
# rises to the top.
click    | GuildWar/Window/List/Content/Row1     |           | hub+guild+guildmenu+guildwar+popup
shows    | MainPanel/Message                     | Would you like to attack Empty Gate? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildwar+popup
shows    | MainPanel/Message                     | This guild has no defender. | -
shows    | MainPanel/Message                     | war points! | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildwar
shows    | GuildWar/Window/List/Content/Row0/Name | Iron Reed | -
shows    | GuildWar/Window/List/Content/Row1/Name | Mist Hollow | -

# The sample guild's defender is fought: attacks, and the cyclone when it is ready.
click    | GuildWar/Window/List/Content/Row1     |           | hub+guild+guildmenu+guildwar+popup
shows    | MainPanel/Message                     | Would you like to attack Mist Hollow? | -
click    | MainPanel/Yes                         |           | *
loop     | war                                   | 150       | hub+battle+warresult
case     | war                                   |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | war                                   |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | war                                   |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | war                                   |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | war                                   |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
end      | war                                   |           | *
shows    | CanvasGuildWarComplete/WarPoints      | War Points: | hub+battle+warresult
click    | CanvasGuildWarComplete/BtnClose       |           | *
wait     |                                       |           | hub+guild+guildmenu
click    | GuildScreen/Menu/BtnWar               |           | hub+guild+guildmenu+guildwar
shows    | GuildWar/Window/List/Content/Row0/Name | Iron Reed | -
click    | GuildWar/Window/BtnClose              |           | hub+guild+guildmenu
click    | GuildScreen/BtnBack                   |           | *
