// Playing: the shuffle, the corner tile's vanishing, the start, the player's clicks and
// arrow keys through one input queue, and the completion question.
#pragma once

#include <cstdint>
#include <random>

// The number of moves the next shuffle makes; every completed game adds to it.
extern std::int32_t ShuffleMoves;

void Shuffle();
void EnableTiles();
void VanishCornerTile();
// An arrow key: a click on the tile that slides into the blank in that direction, the one
// beyond the blank on the other side. At an edge of the board there is none, and the key
// is a click on a tile that cannot move.
void ArrowKeyClick(std::uint8_t direction);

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
