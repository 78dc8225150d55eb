// The desktop front end; flags and the loop land here next.
int main() { return 0; }
