# Faults the game has today that every robot script meets, so that no step fails on them; each
# line holds a part of the log line or layout finding, with why it is left for now. A fault
# fixed is taken off the list, and the scripts then fail on it again.

# The content folders hold no sound files yet (content/audio lists no music and there is no
# sfx folder): every sound the game plays is reported missing once.
known_fault sound missing: audio/

# The weapon and hair catalogues name gear templates (objects/weapons/..., objects/hair/...)
# that no content group holds yet: the battle figure draws its own hair and weapon parts, and
# each fighter's gear is reported missing as it is placed.
known_fault no template named objects/weapons/
known_fault no template named objects/hair/
