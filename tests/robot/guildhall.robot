# The guild hall in the window, by the leader of the sample guild (guildhall.seed.json): the
# member list sorted by provisions given and by war points, a member's details, a kick the
# position rules refuse, a position change that the list then shows, and a recruit.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 90

screen  guildmenu     GuildScreen/Menu
screen  guildlog      GuildScreen/ActivityShade/GuildActivity
screen  guildhall     GuildScreen/HallShade/GuildHall
screen  memberview    GuildScreen/HallShade/MemberView
screen  promotion     GuildScreen/HallShade/Promotion

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub
click    | MainHub/Menu/BtnGuild                 |           | hub+guild+guildmenu
shows    | GuildScreen/Menu/GuildName            | Mist Hollow | -

# The list by provisions given, the deleted character last.
click    | GuildScreen/Menu/BtnMembers           |           | hub+guild+guildmenu+guildhall
shows    | GuildHall/Title                       | Mist Hollow Members | -
shows    | GuildHall/MemberCount                 | 5/15      | -
shows    | GuildHall/Grid/Row0/CharName          | Kenta     | -
shows    | GuildHall/Grid/Row0/Score             | 900       | -
shows    | GuildHall/Grid/Row1/CharName          | Daigo     | -
shows    | GuildHall/Grid/Row4/CharName          | (Deleted Character) | -
shows    | GuildHall/Grid/Row4/Score             | (Deleted) | -
see      | GuildHall/BtnResetProv                |           | -

# By war points: the reset goes, the order changes.
click    | GuildHall/BtnSortWar                  |           | hub+guild+guildmenu+guildhall
shows    | GuildHall/Grid/Row0/CharName          | Daigo     | -
shows    | GuildHall/Grid/Row1/CharName          | Kenta     | -
gone     | GuildHall/BtnResetProv                |           | -

# An elder has a rank: the leader must demote before a kick.
click    | GuildHall/Grid/Row0                   |           | hub+guild+guildmenu+guildhall+memberview
shows    | MemberView/Window/Title               | Daigo's Data | -
shows    | MemberView/Window/Level               | Level: 25 | -
click    | MemberView/Window/BtnKick             |           | hub+guild+guildmenu+guildhall+memberview+popup
shows    | MainPanel/Message                     | This character has rank on this guild. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall+memberview
click    | MemberView/Window/BtnClose            |           | hub+guild+guildmenu+guildhall

# Kenta is made an elite; the list shows the new position.
click    | GuildHall/Grid/Row1                   |           | hub+guild+guildmenu+guildhall+memberview
shows    | MemberView/Window/Title               | Kenta's Data | -
click    | MemberView/Window/BtnPromote          |           | hub+guild+guildmenu+guildhall+memberview+promotion
shows    | Promotion/Window/PlayerName           | Kenta     | -
click    | Promotion/Window/RankLeader           |           | hub+guild+guildmenu+guildhall+memberview+promotion
click    | Promotion/Window/BtnSubmit            |           | hub+guild+guildmenu+guildhall+memberview+promotion+popup
shows    | MainPanel/Message                     | You cannot assign a new leader for the guild. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall+memberview+promotion
click    | Promotion/Window/RankElite            |           | hub+guild+guildmenu+guildhall+memberview+promotion
shows    | Promotion/Window/Chosen               | Elite     | -
click    | Promotion/Window/BtnSubmit            |           | hub+guild+guildmenu+guildhall+memberview+promotion+popup
shows    | MainPanel/Message                     | Are you sure you want to change position of Kenta to Elite? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall+popup
shows    | MainPanel/Message                     | Kenta is now Elite. It will take effect once the user re-logged in. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall
shows    | GuildHall/Grid/Row1/CharName          | Elite     | -

# Kenta joins the team for 500 of the player's provisions, until the village.
click    | GuildHall/Grid/Row1                   |           | hub+guild+guildmenu+guildhall+memberview
click    | MemberView/Window/BtnRecruit          |           | hub+guild+guildmenu+guildhall+memberview+popup
shows    | MainPanel/Message                     | Recruit Kenta for 500 provisions? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall+popup
shows    | MainPanel/Message                     | Kenta is now on your team. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall
click    | GuildHall/BtnClose                    |           | hub+guild+guildmenu
shows    | GuildScreen/OnigiriProvisions/Provisions | 1500      | -
click    | GuildScreen/Menu/BtnLog               |           | hub+guild+guildmenu+guildlog
shows    | GuildActivity/LogView/Content/Log     | designated | -
click    | GuildActivity/BtnClose                |           | hub+guild+guildmenu
click    | GuildScreen/BtnBack                   |           | hub+guild+guildmenu+popup
shows    | MainPanel/Message                     | You will lose your recruited teammates. | -
click    | MainPanel/Yes                         |           | hub
