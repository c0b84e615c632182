// Defines one global integer, which is zero at program start.
int x;
