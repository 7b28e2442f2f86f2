// The command's sources are built into the command alone; each is compiled here as well, as its
// own unit, so the tests can drive the host in-process.
#include "hosts/headless/ScreenNames.cpp"
