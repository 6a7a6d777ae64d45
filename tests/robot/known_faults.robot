# Faults the game has today that every robot script meets, so that no step fails on them; each
# line holds a part of the log line or layout finding, with why it is left for now. A fault
# fixed is taken off the list, and the scripts then fail on it again.

