// The board controller: one per play scene, on the node named "GameManager". It holds every
// piece of state that the board, the saved game, the player tools and the scores share.
// Its operations live in the folder of their subsystem:
//   board/         set-up, next toon, merges, shift-up and chains, game over
//   save/          saved board
//   player_tools/  undo, magic stick
//   scores/        scores, goals, great-job award, redeem store
#pragma once

#include <string>
#include <vector>

#include "platform/node.h"

class SoundCues;

class GameManager : public platform::ScriptOf<GameManager> {
public:
    using NodeRef = platform::NodeRef;
    using Task = platform::Task;

    // ---- authored content ----
    std::vector<NodeRef> ToonCharterTileslist;  // toon catalogue: position = toon id
    std::vector<NodeRef> GridAllTilesList;      // every grid tile once, top row first
    std::vector<NodeRef> GridAll_Colunmlist;    // the columns, left to right
    std::vector<std::string> greatjobDBToonelist;  // great-job pictures, one per milestone row
    std::vector<std::string> TooneSprite;       // toon picture by toon id
    NodeRef TempToonTileHolder;                 // the holder; its first child waits to be shot
    NodeRef FatchedTilePartEffect;              // template of the fetch effect
    NodeRef GameOverDialog;
    NodeRef GreatJobTargetShowDB;
    NodeRef GreatJobImageShowObj;               // node with an image widget
    NodeRef RedeemStoreDB;
    // text widgets (nodes carrying a text part)
    NodeRef gOverNewScoringText, gOverBestScoringText;
    NodeRef greatjobDBDollorWinText, greatjobNextgoaltext;
    NodeRef RedeemTrophiesCountText, RedeemCashConvertedText, RedeemStoreCashTextValue;
    NodeRef RedeemStoreMagicSetShowText, RedeemStoreUndoSetShowText;
    NodeRef RedeemStoreMgicCurrencyText, RedeemStoreUndoCurrencyText;
    NodeRef RedeemUndoPrice, RedeemMagicPrice;
    NodeRef newScoringText, BestScoringText, CashValueText;
    NodeRef MagicStickUseValueText, UndoUsevalueText;
    // effects, pop-ups, tools
    NodeRef TooneSpanwEffect;
    NodeRef MessagePopUp;
    NodeRef MagicStick;
    NodeRef selectToonRingEffect, SelectToonSmokeEffect;
    NodeRef TutorialObj;
    NodeRef MagicStickBtn;        // carries the shine effect (its sprite's shine flag)
    NodeRef noUndopopUp;
    NodeRef NoVideoAvailbePopUp;  // no behaviour refers to it
    NodeRef UndoAnimTextObj, MagicAnimTextObj, CashValueAnimObj;
    std::string TooneLineMaterial;
    platform::ScriptRef<SoundCues> SoundObj_Script;  // the scene's sound-effect player

    // ---- state ----
    static inline NodeRef readyToDestoryToone;  // the toon chosen by the magic stick
    platform::Vec2 MagicStickStartPos;
    std::vector<std::string> TooneId;           // undo stacks (back = top)
    std::vector<std::string> TooneParentName;
    std::vector<std::string> NewTooneReached;
    bool IsUndoPress = false;
    int GameStartValue = 0;
    std::vector<NodeRef> MoveUpToonslist;
    int SetPreviousejobValue = 0;
    int SetNewgreatjobValue = 0;
    std::vector<int> TemoAlreadyJobDoneId;
    int TotalInGameTrophy = 0;
    int AllTrophiesInGame = 0;
    int MagicCounterValue = 1;
    bool IsPointerDown = false;
    int MagicBuyCahValue = 50;
    int UndoCounterValue = 1;
    bool IsUndoPointerDown = false;
    int UndoBuyCashValue = 100;

    // ---- events ----
    void on_create() override;  // catalogue numbering, neighbour wiring
    void on_start() override;   // first frame: holder toon, bonus, saved board, charge texts
    void on_app_pause(bool paused) override;
    void on_app_quit() override;
    const platform::MethodTable& methods() const override;

    // ---- board set-up (board/) ----
    std::string GetTooneSprite(int Index) const;
    NodeRef GetToonCharacterTile(int IndexToonCharacterId) const;
    void setToonCharacterTile_ID();
    void CheckGridTileNeighbour();

    // ---- next toon (board/) ----
    void InitToonFun();
    void InitToonTile();
    int GetNextTooneNumber_WithSpawingProbilityFun();
    int Get_Number_AfterCheckDuplicateValueInList_OR_InGrid(const std::vector<int>& shoppingList);
    void DelayToOffSpwnToonEffect();

    // ---- merges (board/) ----
    void InitAfterMerged(int pr_NextTooneNumber, NodeRef Obj);
    Task DelayInitTooneAfterMerged(int IndexToonCharacterId, NodeRef Obj);
    void Init_FatchedTileEffectPart(NodeRef PosObj);

    // ---- shift-up and chains (board/) ----
    Task ShiftTileUpPos(NodeRef Tile);
    void ShifGridTooneToUpCellPos(NodeRef NewSpawn);
    Task DelayInAfterShiftMergedCall(int count, NodeRef Pr_NewSpawn);
    Task AgainCheckToMergedTooneAfterShifUp();
    Task AgainCheckToMergedToone_ShiftUp();
    void ColumClickSeriveOnOFf(bool IsFound);
    void DelayToOpenClickService();

    // ---- game over (board/) ----
    Task CheckGamOver(NodeRef NewPawnToone);
    void SetGrayColorToTooneOnGameOverAnd_OpenDestoryEffect();
    void SpawnDestoryEffectOnGOver(NodeRef Ob);
    void DelayToShowGameOverDB();
    Task ShowGamOverDialoge();

    // ---- saved board (save/) ----
    void SaveGamePlayValue();
    void GetSaveGameValueData();
    void GridTooneInit_AfterSaveOnApplicationQuite(int pr_NextTooneNumber, NodeRef GridCell);
    void DeleteGridTilePrefKey();
    void GotoHomeBtn();
    // The board has come to rest (a shot without merge, the end of a chain, an undo, the magic
    // stick's gap closed): writes the saved board and flushes the store, once per rest, so a
    // process that dies loses at most the move under way.
    void SaveGameAtRest();

    // ---- undo (player_tools/) ----
    void SetUndoValueNotMeged(const std::string& ReachedTooneID);
    void UnodButtonFun();
    void ResetGrid();
    void ReSpawnAfterUndo(const std::vector<int>& TooneIdList, const std::vector<std::string>& TooneParentNameArray,
                          int LastTooneID);
    void ReSpawnToone(int ToonID, NodeRef TooneParent);
    std::vector<int> GetStringlistToIntlistValue(const std::vector<std::string>& st);
    void DelayInUndoBool();
    void DelayToFalseToPopUp();

    // ---- magic stick (player_tools/) ----
    void ApplyMagicTools();
    bool checkIsTooneAvalibleForDestory() const;
    void Set_SelectedTooneEffectActiveOn(NodeRef ObjPos);
    Task MoveMagicStickFor_DestoryToone(NodeRef ClickToonePosition);
    void ApplyEffectAnd_Destory();
    void Set_SelectedTooneEffectActiveOFF();
    void DelayMagicStickFalse();
    void ShiftUpAndAgainCheckToMerged_AfterMagicApply();

    // ---- scores and goals (scores/) ----
    void NewTrophiesCalculating(int CurrentTrophy);
    Task CheckGreatJob_AndClaimShowToDollar(int NewTooneNumber);
    bool CheckReadyToopenGreadJobDB(int ToonNumber) const;
    void SetCashDollarValueFor_GreatJobDone(int cashValue, int TooneJobNo, int TooneId);
    void ShowNextGoalTextValue(int index);
    void ClaimCashValue();
    Task CashValue();
    void showPrefabsValue();

    // ---- redeem store (scores/) ----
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

    // ---- tools and scores helpers ----
    // Store button and store close button (through the dialog stack).
    void OpenRedeemStoreFun();
    void CloseRedeemStoreFun();
    // Methods of this section callable by name; methods() merges them into its table.
    static const platform::MethodTable& tools_methods();
    // One buy of a store row; false when refused.
    bool BuyToolCharges(const char* charges_key, NodeRef count_text, NodeRef owned_text, NodeRef anim_text,
                        NodeRef price_text, NodeRef selection_text);
    // The last shot has come to rest: the holder holds its one next toon and every board toon
    // rests alone in its tile, so undo and arming the magic stick cannot meet a shot half done.
    bool IsBoardAtRest() const;
    // Every board toon sits alone at its tile: no partner or shift-up moving, none waiting
    // for its removal (it may still be growing there).
    bool AreBoardToonsInPlace() const;
    // Watches a magic-stick use until its re-check or chain has given the columns back.
    Task WatchMagicUseEnd();

    static void ResetStatics() { readyToDestoryToone = {}; }
};

// The redeem store's trophy count as shown: "x" and the count.
std::string redeem_count_text(int trophies);
