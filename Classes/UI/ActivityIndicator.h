#pragma once
// The system's activity indicator, a subview spinning in the centre of its parent view
// while the splash is up.
#include "plat/view.h"

class ActivityIndicator : public plat::View
{
public:
    explicit ActivityIndicator(int style) : plat::View({20.0f, 20.0f}), m_Style(style) {}
    void show(plat::View* parent);
    void layoutSubviews() override;
    int GetStyle() const { return m_Style; }
    bool IsAnimating() const { return m_Animating; }
    plat::View* GetParent() const { return m_Parent; }
    // The centre in the parent's coordinates.
    float CenterX() const { return GetCenter().x; }
    float CenterY() const { return GetCenter().y; }
    void startAnimating() { m_Animating = true; }
    void stopAnimating() { m_Animating = false; }

private:
    int m_Style;
    bool m_Animating = false;
    plat::View* m_Parent = nullptr; // not owned
};

// Shows an indicator of the style in the parent; nothing for a style below 0 or when
// one is already shown.
void StartLoadingIndicator(plat::View* parent, int style);
// Removes and frees it; nothing when none is shown.
void StopLoadingIndicator();
ActivityIndicator* GetActivityIndicator();
