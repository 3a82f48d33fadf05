// Defines a free function without parameters that returns 0.
int Plain() { return 0; }
