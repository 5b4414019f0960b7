#include "app/run.h"

int main() { tarnwick::app::run(); }
