// The end of a run: the staff roll, the last entry of staff.pak, which a held button speeds
// up but cannot skip; then back to the logo.
#pragma once

#include "game/scenes/text_page_scene.h"

class CStaffRollScene : public CTextPageScene {
public:
    CStaffRollScene();

protected:
    std::int32_t EntryId() const override;
};
