// GameManager: the board controller, one per play scene, on the node named "GameManager". It
// holds every piece of state that the board, the saved game, the player tools and the scores
// share. Its fields and operations are grouped by subsystem; each group's operations, and
// its table of methods callable by name, live in the group's folder:
//   board/         set-up, next toon, merges, shift-up and chains, game over, the board at rest
//   save/          saved board
//   player_tools/  undo, magic stick
//   scores/        scores and goals, redeem store
// methods() merges the tables (board/game_manager.cpp).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "board/undo_records.h"
#include "platform/node.h"

class SoundCues;

class GameManager : public platform::ScriptOf<GameManager> {
public:
    using NodeRef = platform::NodeRef;
    using Task = platform::Task;

    // ---- events ----
    void on_create() override;                // catalogue numbering, neighbour wiring (board/)
    void on_start() override;                 // first frame: holder toon, bonus, saved board, charge texts (board/)
    void on_app_pause(bool paused) override;  // save/
    void on_app_quit() override;              // save/
    const platform::MethodTable& methods() const override;

    platform::ScriptRef<SoundCues> SoundObj_Script;  // the scene's sound-effect player

    // ---- nodes by name ----
    // A node field and the name of the node the play scene binds to it; the simulator's dump
    // shows the node under that name.
    struct NamedNode {
        const char* name;
        NodeRef GameManager::*field;
    };
    static std::span<const NamedNode> TextNodes();   // text widgets, in the dump's order
    static std::span<const NamedNode> ShownNodes();  // dialogs, pop-ups, counters, effects, in the dump's order
    static const char* NodeName(NodeRef GameManager::*field);  // from either table; "" for none

    // ======================================================== board (board/)
    std::vector<NodeRef> ToonCharterTileslist;  // toon catalogue: position = toon id
    std::vector<NodeRef> GridAllTilesList;      // every grid tile once, top row first
    std::vector<NodeRef> GridAll_Colunmlist;    // the columns, left to right
    std::vector<std::string> TooneSprite;       // toon picture by toon id
    NodeRef TempToonTileHolder;                 // the holder; its first child waits to be shot
    NodeRef FatchedTilePartEffect;              // template of the fetch effect
    std::string TooneLineMaterial;              // picture of the merge line
    NodeRef TooneSpanwEffect;
    NodeRef selectToonRingEffect, SelectToonSmokeEffect;  // also the magic stick's marks
    int GameStartValue = 0;                               // the first next toon has been given
    std::vector<NodeRef> MoveUpToonslist;  // toons moved up, checked again for merges (the gone ones leave)
    int SetPreviousejobValue = 0;          // the goal check's latest result toon id
    int SetNewgreatjobValue = 0;           // the latest merge result's toon id
    NodeRef GameOverDialog;
    NodeRef gOverNewScoringText, gOverBestScoringText;
    static const platform::MethodTable& board_methods();

    // ---- set-up ----
    std::string GetTooneSprite(int Index) const;
    NodeRef GetToonCharacterTile(int IndexToonCharacterId) const;
    void setToonCharacterTile_ID();
    void CheckGridTileNeighbour();

    // ---- next toon ----
    void InitToonFun();
    void InitToonTile();
    int GetNextTooneNumber_WithSpawingProbilityFun();
    int Get_Number_AfterCheckDuplicateValueInList_OR_InGrid(const std::vector<int>& shoppingList);
    void DelayToOffSpwnToonEffect();

    // ---- merges ----
    void InitAfterMerged(int pr_NextTooneNumber, NodeRef Obj);
    Task DelayInitTooneAfterMerged(int IndexToonCharacterId, NodeRef Obj);
    void Init_FatchedTileEffectPart(NodeRef PosObj);

    // ---- shift-up and chains ----
    Task ShiftTileUpPos(NodeRef Tile);
    void ShifGridTooneToUpCellPos(NodeRef NewSpawn);
    Task DelayInAfterShiftMergedCall(int count, NodeRef Pr_NewSpawn);
    Task AgainCheckToMergedTooneAfterShifUp();
    Task AgainCheckToMergedToone_ShiftUp();
    void ColumClickSeriveOnOFf(bool IsFound);
    void DelayToOpenClickService();

    // ---- game over ----
    Task CheckGamOver(NodeRef NewPawnToone);
    void SetGrayColorToTooneOnGameOverAnd_OpenDestoryEffect();
    void SpawnDestoryEffectOnGOver(NodeRef Ob);
    void DelayToShowGameOverDB();
    Task ShowGamOverDialoge();

    // ---- the board at rest (board/board_rest.cpp) ----
    // The last shot has come to rest: the holder holds its one next toon and every board toon
    // rests alone in its tile, so undo and arming the magic stick cannot meet a shot half done.
    bool IsBoardAtRest() const;
    // Every board toon sits alone at its tile: no partner or shift-up moving, none waiting
    // for its removal (it may still be growing there).
    bool AreBoardToonsInPlace() const;

    // ======================================================== saved board (save/)
    static const platform::MethodTable& saved_board_methods();
    void SaveGamePlayValue();
    void GetSaveGameValueData();
    void GridTooneInit_AfterSaveOnApplicationQuite(int pr_NextTooneNumber, NodeRef GridCell);
    void DeleteGridTilePrefKey();
    void GotoHomeBtn();
    // The board has come to rest (a shot without merge, the end of a chain, an undo, the magic
    // stick's gap closed): writes the saved board and flushes the store, once per rest, so a
    // process that dies loses at most the move under way.
    void SaveGameAtRest();
    // No move is under way: no chain, no toon chosen for the magic stick, no undo being
    // carried out, every board toon alone at its tile. Only such a board is ever stored;
    // in a move the store holds the last rest (a lost game counts as at rest: it is erased).
    bool IsStoreAtRest() const;
    // Writes the store as it stands at this moment: the board and counters of now at a rest,
    // else those of the last rest (plus what was kept since, as a claimed award).
    void FlushStore();
    // A flush that failed: the player is told, on the play screen, that progress is not kept
    // and why (the notice kSaveProblemNode, its cause in kSaveProblemWhyNode), for a while.
    void ShowSaveProblem();
    void HideSaveProblem();
    static constexpr const char* kSaveProblemNode = "SaveProblemPopUp";
    static constexpr const char* kSaveProblemWhyNode = "SaveProblemPopUpWhy";
    // The tiles' keys in the store's order, with their tile's index (made once for a board),
    // and the texts of the last save: a save writes them all in one pass over the store.
    std::vector<std::pair<std::string, size_t>> saved_tile_keys_;
    std::vector<std::string> saved_tile_texts_;

    // ======================================================== undo (player_tools/)
    ToonIdRecords TooneId;  // undo stacks (back = top), packed
    TileNameRecords TooneParentName;
    ShotRecords NewTooneReached;
    bool IsUndoPress = false;
    NodeRef UndoUsevalueText;  // the undo charges on the undo button
    NodeRef noUndopopUp;
    static const platform::MethodTable& undo_methods();
    void SetUndoValueNotMeged(const std::string& ReachedTooneID);
    void UnodButtonFun();
    void ResetGrid();
    void ReSpawnAfterUndo(const std::vector<int>& TooneIdList, const std::vector<std::string>& TooneParentNameArray,
                          int LastTooneID);
    void ReSpawnToone(int ToonID, NodeRef TooneParent);
    std::vector<int> GetStringlistToIntlistValue(const std::vector<std::string>& st);
    void DelayInUndoBool();
    void DelayToFalseToPopUp();

    // ======================================================== magic stick (player_tools/)
    static inline NodeRef readyToDestoryToone;  // the toon chosen by the magic stick
    NodeRef MagicStick;
    platform::Vec2 MagicStickStartPos;
    NodeRef MagicStickBtn;           // carries the shine effect (its sprite's shine flag)
    NodeRef MagicStickUseValueText;  // the magic-stick charges on its button
    NodeRef MessagePopUp;            // "tap a toon" while armed
    static const platform::MethodTable& magic_stick_methods();
    void ApplyMagicTools();
    bool checkIsTooneAvalibleForDestory() const;
    void Set_SelectedTooneEffectActiveOn(NodeRef ObjPos);
    Task MoveMagicStickFor_DestoryToone(NodeRef ClickToonePosition);
    void ApplyEffectAnd_Destory();
    void Set_SelectedTooneEffectActiveOFF();
    void DelayMagicStickFalse();
    void ShiftUpAndAgainCheckToMerged_AfterMagicApply();
    // Watches a magic-stick use until its re-check or chain has given the columns back.
    Task WatchMagicUseEnd();

    // ======================================================== scores and goals (scores/)
    NodeRef newScoringText, BestScoringText, CashValueText;
    int TotalInGameTrophy = 0;
    int AllTrophiesInGame = 0;
    NodeRef TutorialObj;                           // the first-run tutorial
    std::vector<std::string> greatjobDBToonelist;  // great-job pictures, one per milestone row
    NodeRef GreatJobTargetShowDB;
    NodeRef GreatJobImageShowObj;  // node with an image widget
    NodeRef greatjobDBDollorWinText, greatjobNextgoaltext;
    std::vector<int> TemoAlreadyJobDoneId;
    NodeRef CashValueAnimObj;  // the animated cash counter
    static const platform::MethodTable& scores_methods();
    void NewTrophiesCalculating(int CurrentTrophy);
    Task CheckGreatJob_AndClaimShowToDollar(int NewTooneNumber);
    bool CheckReadyToopenGreadJobDB(int ToonNumber) const;
    void SetCashDollarValueFor_GreatJobDone(int cashValue, int TooneJobNo, int TooneId);
    void ShowNextGoalTextValue(int index);
    void ClaimCashValue();
    Task CashValue();
    int claimed_from_cash_ = 0;  // the cash before the claimed award, where its counting starts
    void showPrefabsValue();

    // ======================================================== redeem store (scores/)
    NodeRef RedeemStoreDB;
    NodeRef RedeemTrophiesCountText, RedeemCashConvertedText, RedeemStoreCashTextValue;
    NodeRef RedeemStoreMagicSetShowText, RedeemStoreUndoSetShowText;
    NodeRef RedeemStoreMgicCurrencyText, RedeemStoreUndoCurrencyText;
    NodeRef RedeemUndoPrice, RedeemMagicPrice;
    NodeRef UndoAnimTextObj, MagicAnimTextObj;  // the animated charge counters of a purchase
    NodeRef NoVideoAvailbePopUp;                // no behaviour refers to it
    int MagicCounterValue = 1;
    bool IsPointerDown = false;
    int MagicBuyCahValue = 50;
    int UndoCounterValue = 1;
    bool IsUndoPointerDown = false;
    int UndoBuyCashValue = 100;
    static const platform::MethodTable& redeem_store_methods();
    void ShowRedeemDBValue();
    void RedeemBcurrentBestScore();
    void IncreaseMagicValueOnpointerDown();
    void DecreaseMagicValueOnPointerDown();
    void StopPointerDownSerice();
    Task MagicPointerDownIncrement();
    Task MagicPointerDownDecrement();
    void IncreaseUndoValueOnpointerDown();
    void DecreaseUndoValueOnPointerDown();
    void StopUndoPointerDownSerice();
    Task UndoPointerDownIncrement();
    Task UndoPointerDownDecrement();
    void BuyMagicValue();
    void BuyUndoValue();
    void BuyUndoValue_WRT_UseCash();
    void WatcheVedioAdsFun();
    void CashAdValueAnimationShowFun();
    // Store button and store close button (through the dialog stack).
    void OpenRedeemStoreFun();
    void CloseRedeemStoreFun();
    // The press-and-hold stepper of a selection row; the four steppers above run it.
    struct SelectionRow;
    Task StepWhileHeld(SelectionRow row, bool plus);
    // One buy of a store row; false when refused.
    bool BuyToolCharges(const char* charges_key, NodeRef count_text, NodeRef owned_text, NodeRef anim_text,
                        NodeRef price_text, NodeRef selection_text);

    static void ResetStatics() { readyToDestoryToone = {}; }
};

// The redeem store's trophy count as shown: "x" and the count.
std::string redeem_count_text(int trophies);
