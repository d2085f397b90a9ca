// A library that cannot be loaded with every symbol bound: it points at a
// function no library defines, so the loader maps it, fails to relocate it
// and takes it away again. Loaded by the GL driver preload's test.
extern "C" int zk_defined_nowhere(int);

extern "C" {
int (*zk_unresolved_handlers[1])(int) = {zk_defined_nowhere};
}
