#pragma once
// While switched on, operator new hands out memory from the top of an
// arena downward, so that objects made one after another get ever lower
// addresses: the reverse of what malloc usually gives. A game played with
// it on must play as with it off, or something orders by address.
// (Not in sanitizer builds, which bring their own operator new.)

namespace at {

bool reversedHeapAvailable();
void setReversedHeap(bool on);

}  // namespace at
