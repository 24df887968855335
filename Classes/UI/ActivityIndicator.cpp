#include "Classes/UI/ActivityIndicator.h"

#include <memory>

namespace
{
std::unique_ptr<ActivityIndicator> g_Indicator;
}

void ActivityIndicator::show(plat::View* parent)
{
    m_Parent = parent;
    if (parent)
        parent->AddSubview(this);
    startAnimating();
}

void ActivityIndicator::layoutSubviews()
{
    // The parent is not held: once the indicator is out of it (the parent went), it
    // is centred at the origin as without one.
    if (!m_Parent || GetSuperview() != m_Parent)
    {
        SetCenter({0.0f, 0.0f});
        return;
    }
    plat::Size bounds = m_Parent->GetBounds();
    SetCenter({bounds.width * 0.5f, bounds.height * 0.5f});
}

void StartLoadingIndicator(plat::View* parent, int style)
{
    if (g_Indicator || style < 0)
        return;
    g_Indicator = std::make_unique<ActivityIndicator>(style);
    g_Indicator->SetContentScaleFactor(plat::Screen::Main().GetScale());
    g_Indicator->show(parent);
}

void StopLoadingIndicator()
{
    if (!g_Indicator)
        return;
    g_Indicator->stopAnimating();
    g_Indicator->RemoveFromSuperview();
    g_Indicator.reset();
}

ActivityIndicator* GetActivityIndicator()
{
    return g_Indicator.get();
}
