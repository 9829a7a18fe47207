/*
 * Hands out doubles in [0, 1) from Qt's system generator.
 */
#include "app/system_random.h"

#include <QRandomGenerator>

double SystemRandom::next() { return QRandomGenerator::system()->generateDouble(); }
