/*
 * Passes a press on to the ClickGridColum script of CenterColumnObj; without either, nothing
 * happens.
 */
#include "board/toone_holder_click.h"

#include "board/click_grid_colum.h"

void TooneHolderClick::on_pointer_down() {
    platform::Node* column = CenterColumnObj.get();
    if (ClickGridColum* shooter = column ? column->get_script<ClickGridColum>() : nullptr) shooter->ToonHolderClickFun();
}
