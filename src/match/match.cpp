#include "match/match.h"

Match::Match(QObject* parent)
    : QObject(parent)
{
}

Match::~Match() = default;
