// The installation folder of the data tests, built into this executable as well.
#include "tests/data/InstalacaoTeste.cpp"
