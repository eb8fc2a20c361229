// Between the character select and the first stage: the chosen heroine's prologue, page by
// page. Once it has been seen to its end, a held button skips later ones.
#pragma once

#include "game/scenes/text_page_scene.h"

class CPrologueScene : public CTextPageScene {
public:
    CPrologueScene();

protected:
    std::int32_t EntryId() const override;
    void OnTextEnd() override;
    bool MaySkip() const override;
};
