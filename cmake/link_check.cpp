// Linked with the whole of one library and nothing but what it declares it links: a library
// that uses code of a library it does not link fails here.
int main() { return 0; }
