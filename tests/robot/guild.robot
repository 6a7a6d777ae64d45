# The guild area in the window, by a level-40 Jounin with tokens and provisions (guild.seed.json):
# the list and its details, joining the world's sample guild, its menu, log and storage,
# leaving it;
# then founding a guild of one's own for tokens, its menu, log and storage, leaving it (a lone
# leader's guild goes with them), and the rejoin wait a new join then meets.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 90

screen  guildwelcome  GuildScreen/Welcome
screen  guildmenu     GuildScreen/Menu
screen  guildlist     GuildScreen/GuildList
screen  guildinfo     GuildScreen/GuildInfo
screen  guildedit     GuildScreen/EditGuild
screen  guildlog      GuildScreen/ActivityShade/GuildActivity
screen  guildstorage  GuildScreen/StorageShade/GuildStorage

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub
click    | MainHub/Menu/BtnGuild                 |           | hub+guild+guildwelcome
shows    | GuildScreen/Welcome/Title             | not in a guild | -

# The list holds the sample guild; its details, and joining it.
click    | GuildScreen/Welcome/BtnGuildList      |           | hub+guild+guildwelcome+guildlist
shows    | GuildList/Window/Grid/Row0/GuildName  | Mist Hollow | -
shows    | GuildList/Window/Grid/Row0/Members    | Members: 2/15 | -
click    | GuildList/Window/Grid/Row0            |           | hub+guild+guildwelcome+guildlist+guildinfo
shows    | GuildInfo/Window/Leader               | Leader: Mizuki | -
click    | GuildInfo/Window/BtnJoin              |           | hub+guild+guildwelcome+guildlist+guildinfo+popup
shows    | MainPanel/Message                     | Join Mist Hollow? | -
click    | MainPanel/Yes                         |           | hub+guild+guildwelcome+guildlist+guildinfo+popup
shows    | MainPanel/Message                     | You have joined Mist Hollow guild | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu
shows    | GuildScreen/Menu/GuildName            | Mist Hollow | -
shows    | GuildScreen/Menu/Members              | Members: 3/15 | -
click    | GuildScreen/Menu/BtnLog               |           | hub+guild+guildmenu+guildlog
shows    | GuildActivity/LogView/Content/Log     | joined the guild! | -
click    | GuildActivity/BtnClose                |           | hub+guild+guildmenu
click    | GuildScreen/Menu/BtnStorage           |           | hub+guild+guildmenu+guildstorage
shows    | GuildStorage/DonatedToday             | Daily Donation: 0 / 3000 | -
type     | GuildStorage/DonatePanel/Amount       | 500       | hub+guild+guildmenu+guildstorage
click    | GuildStorage/DonatePanel/BtnDonate    |           | hub+guild+guildmenu+guildstorage+popup
shows    | MainPanel/Message                     | Would you like to donate 500 provisions to your guild? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildstorage+popup
shows    | MainPanel/Message                     | You have donated 500 provisions to your guild. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildstorage
shows    | GuildStorage/DonatedToday             | Daily Donation: 500 / 3000 | -
click    | GuildStorage/BtnClose                 |           | hub+guild+guildmenu
click    | GuildScreen/Menu/BtnLog               |           | hub+guild+guildmenu+guildlog
shows    | GuildActivity/LogView/Content/Log     | donated | -
click    | GuildActivity/BtnClose                |           | hub+guild+guildmenu
click    | GuildScreen/Menu/BtnLeave             |           | hub+guild+guildmenu+popup
shows    | MainPanel/Message                     | Leave Mist Hollow? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+popup
shows    | MainPanel/Message                     | You left Mist Hollow. | -
click    | MainPanel/Yes                         |           | *

# Founding for 1000 tokens: the form, its question and the new guild's menu.
click    | MainHub/Menu/BtnGuild                 |           | hub+guild+guildwelcome
click    | GuildScreen/Welcome/BtnCreate         |           | hub+guild+guildwelcome+guildedit
type     | EditGuild/Window/GuildName            | Robot Leaf | hub+guild+guildwelcome+guildedit
type     | EditGuild/Window/GuildDesc            | Made by the robot. | hub+guild+guildwelcome+guildedit
click    | EditGuild/Window/BtnSubmit            |           | hub+guild+guildwelcome+guildedit+popup
shows    | MainPanel/Message                     | For 1000 tokens, create Robot Leaf guild? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+popup
shows    | MainPanel/Message                     | Robot Leaf guild has been born! | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu
shows    | GuildScreen/Menu/GuildName            | Robot Leaf | -
shows    | GuildScreen/Menu/Members              | Members: 1/15 | -
shows    | GuildScreen/Menu/Announcement/Content | No guild announcement | -
click    | GuildScreen/Menu/BtnLog               |           | hub+guild+guildmenu+guildlog
click    | GuildActivity/BtnClose                |           | hub+guild+guildmenu
click    | GuildScreen/Menu/BtnStorage           |           | hub+guild+guildmenu+guildstorage
shows    | GuildStorage/DonatedToday             | Daily Donation: 500 / 3000 | -
click    | GuildStorage/BtnClose                 |           | hub+guild+guildmenu
click    | GuildScreen/Menu/BtnLeave             |           | hub+guild+guildmenu+popup
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+popup
shows    | MainPanel/Message                     | You left Robot Leaf. | -
click    | MainPanel/Yes                         |           | *

# The founded guild is gone; the sample guild turns a fresh leaver away for 48 hours.
click    | MainHub/Menu/BtnGuild                 |           | hub+guild+guildwelcome
click    | GuildScreen/Welcome/BtnGuildList      |           | hub+guild+guildwelcome+guildlist
shows    | GuildList/Window/Grid/Row0/GuildName  | Mist Hollow | -
gone     | GuildList/Window/Grid/Row1            |           | -
click    | GuildList/Window/Grid/Row0            |           | hub+guild+guildwelcome+guildlist+guildinfo
click    | GuildInfo/Window/BtnJoin              |           | hub+guild+guildwelcome+guildlist+guildinfo+popup
click    | MainPanel/Yes                         |           | hub+guild+guildwelcome+guildlist+guildinfo+popup
shows    | MainPanel/Message                     | Please wait for 48 hrs. | -
click    | MainPanel/Yes                         |           | hub+guild+guildwelcome+guildlist+guildinfo
click    | GuildInfo/Window/BtnClose             |           | hub+guild+guildwelcome+guildlist
click    | GuildList/Window/BtnClose             |           | hub+guild+guildwelcome
click    | GuildScreen/BtnBack                   |           | hub
