// The exams' commands a shared world's server serves, made again for their caller.
#pragma once

void RegisterExamsCommandWire();
