// The pause between two attempts of a transaction whose reads changed under it.
#pragma once

namespace docdb {

// Sleeps a random time whose bound doubles with each attempt, from a fraction of a
// millisecond up to 50 ms. A bound that stayed a few milliseconds let one connection's
// steady run of commits starve another's transaction through all its attempts; a growing
// one lets the busy side drain first.
void RetryBackoff(int attempt);

}  // namespace docdb
