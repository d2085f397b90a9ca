// Linked with one whole layer of the game and the layers below it, so that
// the build fails when a layer calls into one above it.
int main() { return 0; }
