// Playing: the shuffle, the corner tile's vanishing, the start, the player's inputs (clicks,
// arrow keys, the hint, undo and redo) and the completion question.
#pragma once

#include <cstdint>
#include <random>

void Shuffle();
void EnableTiles();
void VanishCornerTile();
// Plays one of the player's inputs on an idle board; the board guard calls it when its
// turn comes.
struct TPlayerInput;
void PlayInput(const TPlayerInput& input);

// The shuffle's random source. The game seeds it from the clock at every shuffle;
// tests install their own to fix the seed or script the draws.
class TShuffleRandom {
public:
    virtual ~TShuffleRandom() = default;
    virtual void Seed();
    // Uniform from 0 to 3.
    virtual int Draw();

protected:
    std::mt19937 engine_;
};
void SetShuffleRandom(TShuffleRandom* random);
