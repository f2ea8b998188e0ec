// Process start of the zqora program.
int main() { return 0; }
