# The village's schools and workshops as a new character meets them: the forge and the props,
# the talent academy and its kinjutsu ritual, the jutsu academy and the pets.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

# Back on the same machine: the terms stay agreed, and the character plays from its slot
# into the village, its tutorials all seen.
wait     |                                       |           | hub+title+terms
see      | MessagePanel/Window/TosAgree/Box/Check |          | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The forge and the props: the blacksmith opens on its weapons and refuses a recipe the new
# character lacks the materials for, its gear tab lists its recipe; the props building marks
# the white name colour; the element change building says no item is held.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page1/BtnBlacksmith              |           | hub+village+blacksmith
see      | BlacksmithMenu/List/Content/Kilnheart Hatchet |   | hub+village+blacksmith
click    | Content/Kilnheart Hatchet/BtnForge    |           | hub+village+blacksmith+popup
shows    | MainPanel/Message                     | enough materials | -
click    | MainPanel/Yes                         |           | hub+village+blacksmith
click    | BlacksmithMenu/Tabgear                |           | hub+village+blacksmith
see      | BlacksmithMenu/List/Content/Riverstone Vest |     | hub+village+blacksmith
click    | CanvasBlacksmith/BtnClose             |           | hub+village
click    | Menu/Page1/BtnProps                   |           | hub+village+props
see      | CanvasProps/Body/NameColors/NameColor0/Checkmark |  | hub+village+props
click    | CanvasProps/BtnClose                  |           | hub+village
click    | Menu/Page1/BtnElementChange           |           | hub+village+element
shows    | CanvasElementChange/Body/Note         | no element change item | -
click    | CanvasElementChange/BtnClose          |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The talent academy: a talent's preview and price, the talent screen with its TP offers and
# the talent ritual, each saying what a new character still lacks.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page1/BtnTalentAcademy           |           | hub+village+academy
click    | CanvasTalentAcademy/Body/ListExtreme/Talent0 |    | hub+village+academy
see      | CanvasTalentAcademy/Body/TalentInfo/BtnTokenBuy | | hub+village+academy
click    | CanvasTalentAcademy/Body/TalentInfo/BtnTokenBuy | | hub+village+academy+popup
shows    | MainPanel/Message                     | Level requirement | -
click    | MainPanel/Yes                         |           | hub+village+academy
click    | CanvasTalentAcademy/Body/BtnTalents   |           | hub+village+academy+talents+popup
shows    | MainPanel/Message                     | You don't have an extreme talent | -
click    | MainPanel/Yes                         |           | hub+village+academy+talents
click    | CanvasTalent/BtnBuyTp                 |           | hub+village+academy+talents
see      | CanvasTalent/BuyTpPanel/tp1_100_50    |           | hub+village+academy+talents
click    | CanvasTalent/BuyTpPanel/BtnClose      |           | hub+village+academy+talents
click    | CanvasTalent/BtnClose                 |           | hub+village+academy
click    | CanvasTalentAcademy/Body/BtnTalentRitual |        | hub+village+academy+popup
shows    | MainPanel/Message                     | Jonin rank | -
click    | MainPanel/Yes                         |           | hub+village+academy
click    | CanvasTalentAcademy/BtnClose          |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The jutsu academy and the pets: the wind tab refuses a jutsu above the character's level
# and teaches its first one, which then shows as owned; the pets screen says where pets
# come from (a new character owns none).
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page1/BtnJutsuAcademy            |           | hub+village+jutsuacademy
see      | AcademyMenu/List/Content/Spark Flick  |           | hub+village+jutsuacademy
click    | AcademyMenu/TabWind                   |           | hub+village+jutsuacademy
click    | Content/Sky Step Dance                |           | hub+village+jutsuacademy+popup
shows    | MainPanel/Message                     | level requirement | -
click    | MainPanel/Yes                         |           | hub+village+jutsuacademy
click    | Content/Gust Palm                     |           | hub+village+jutsuacademy+popup
shows    | MainPanel/Message                     | enroll    | -
click    | MainPanel/Yes                         |           | hub+village+jutsuacademy+popup
shows    | MainPanel/Message                     | successfully learned Gust Palm | -
click    | MainPanel/Yes                         |           | hub+village+jutsuacademy
see      | Content/Gust Palm/Owned               |           | hub+village+jutsuacademy
click    | CanvasJutsuAcademy/BtnClose           |           | hub+village
click    | Menu/Page1/BtnPets                    |           | hub+village+pets
shows    | CanvasPets/Body/NoPets                | no pets yet | -
click    | CanvasPets/BtnClose                   |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The secret kinjutsu ritual from the talent academy: a new Genin is turned away at its door
# and the academy stays open behind the notice.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page1/BtnTalentAcademy           |           | hub+village+academy
click    | CanvasTalentAcademy/Body/BtnSecretKinjutsu |      | hub+village+academy+popup
shows    | MainPanel/Message                     | at-least Chunin rank | -
click    | MainPanel/Yes                         |           | hub+village+academy
click    | CanvasTalentAcademy/BtnClose          |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub


# Leave by the back key's quit dialog.
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
