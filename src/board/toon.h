// ToonCharacterTile: one toon: its kind (toon id and face value), its flight from the column
// bottom to its destination tile, its flight into a fetching tile when it merges, and its move
// up one tile.
#pragma once

#include "platform/node.h"

class GameManager;

class ToonCharacterTile : public platform::ScriptOf<ToonCharacterTile> {
public:
    using NodeRef = platform::NodeRef;

    int ToonTileId = 0;       // position in the catalogue
    int ToonTile_Number = 0;  // face value, parsed from the node name at every creation
    platform::ScriptRef<GameManager> gameMangerScri;
    bool IsFoundMyDestination = false;  // flying to DestinationPosTile
    NodeRef DestinationPosTile;
    float TimeToReached = 0;        // flight progress; arrival once it reaches 1
    platform::Vec2 FatcehdTilePos;  // the fetching tile this toon merges into
    NodeRef UpPos;                  // the tile this toon is moving up into

    static constexpr float kFlightRate = 1.9f;  // flight progress per second

    void on_create() override;        // collider (off) and the board controller
    void on_update() override;        // the flight; out of the walk of steps between flights
    void on_pointer_down() override;  // the magic stick's choice
    const platform::MethodTable& methods() const override;

    void MoveToDestinationWithLerp();
    void FlyTo(NodeRef tile);  // starts the flight to a tile
    void MoveToFatchedTilePos();
    void AddLineRender();
    void SetSelf_ScaleZeroToOne();
    void SelfDestory();
    void ShiftUp_IfUpSpaceIsNoFill();
    void MoveUpPosi();
    void MakeSelfAsChildToUpTile();

private:
    GameManager* manager();
};

// The toon creation rule: a copy of the catalogue template of toon id under `parent` at
// local position zero, named like its template, with its face value parsed from that name.
// Its collider is off (on_create); none for an id outside the catalogue.
platform::NodeRef create_toon(const GameManager& gm, int toon_id, platform::NodeRef parent);

// The toon script of a node, or nullptr.
inline ToonCharacterTile* toon_of(platform::NodeRef node) {
    platform::Node* n = node.get();
    return n ? n->get_script<ToonCharacterTile>() : nullptr;
}
