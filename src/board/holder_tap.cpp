// TooneHolderClick: the toon holder's tap area.
#include "board/holder_tap.h"

#include "board/column.h"

void TooneHolderClick::on_pointer_down() {
    platform::Node* column = CenterColumnObj.get();
    if (ClickGridColum* shooter = column ? column->get_script<ClickGridColum>() : nullptr)
        shooter->ToonHolderClickFun();
}
