#pragma once
// Counts heap allocations made through operator new in this test program
// while counting is on (the replacement lives in AllocationCounter.cpp).

namespace qt {

class AllocationCount {
public:
    AllocationCount();   // starts counting from 0
    ~AllocationCount();  // stops
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    long allocations() const;
    // False in sanitizer builds, which replace operator new themselves.
    static bool available();
};

}  // namespace qt
