// The account-wide commands a shared world's server serves: the daily reset and the tower's
// energy.
#pragma once

void RegisterBackendCommandWire();
