// ClickGridColum: one column of the board: the press that picks the destination (with landing
// preview and guide line), the release that launches the holder's toon, the two bottom-tile
// cases that need no flight, and the holder tap that shoots into this column.
#pragma once

#include "platform/node.h"

class GameManager;

class ClickGridColum : public platform::ScriptOf<ClickGridColum> {
public:
    using NodeRef = platform::NodeRef;

    NodeRef ToonHolderObj;            // the toon holder; its first child is the toon to shoot
    NodeRef ShootingToturialLineObj;  // guide line sprite; its vertical scale is its length
    platform::ScriptRef<GameManager> gameMangerScri;
    NodeRef CurrentSelectedColumTile;  // where the next shot from this column lands
    NodeRef TempDestinationTile;       // the latest EnterInTile's destination
    bool isFound = false;              // the refill of the latest bottom-tile shot has run

    static constexpr double kLaunchDelay = 0.02;
    static constexpr double kRefillDelay = 0.2;

    void on_update() override;  // the release step
    void on_pointer_down() override;
    void on_pointer_enter() override { EnterInTile(); }
    void on_pointer_exit() override { ExitFromTile(); }
    const platform::MethodTable& methods() const override;

    void EnterInTile();
    void ExitFromTile();
    void PlaceTileOnMouseUp();
    // Where a shot from the holder into this column lands now (the landing rule); none when
    // the column takes no shot. It changes nothing: the guide line follows AimGuideLineAt.
    NodeRef GetDestinationTile();
    // Sets the guide line's length to reach the destination tile.
    void AimGuideLineAt(NodeRef destination);
    void SetShooterTutorialLineScaleValue(int ChildNumber);
    void ShootingToturialHighlightingServiceOnOff(NodeRef TempObj, bool IsFound);
    std::string GetCurrentTooneSpr();
    void ToonHolderClickFun();
    void SetMoveTooneCharacterTileValue();
    bool CheckColumLastTile_HaveToone();
    bool CheckColumLastTileHaveNoToone();
    void MoveToonToDestinationTile();
    void DelayInNewPawnToone_InTooneHolder();

    // Guide-line length for a destination child index.
    static float guide_line_scale(int child_index);

private:
    GameManager* manager() const;
    NodeRef holder_toon() const;
    // A selection left over from an earlier shot (no pointer-leave cleared it) may point at
    // a tile that holds a toon by now; such a selection can only take a bottom-tile merge.
    bool selection_can_take_shot() const;

    bool flight_pending_ = false;  // launched, the flight starts 0.02 s later
};
