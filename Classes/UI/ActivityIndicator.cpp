#include "Classes/UI/ActivityIndicator.h"

#include <memory>

namespace
{
std::unique_ptr<ActivityIndicator> g_Indicator;
}

void ActivityIndicator::show(plat::View* parent)
{
    m_Parent = parent;
    m_Animating = true;
    layoutSubviews();
}

void ActivityIndicator::layoutSubviews()
{
    if (!m_Parent)
    {
        m_CenterX = m_CenterY = 0.0f;
        return;
    }
    plat::Size bounds = m_Parent->GetBounds();
    m_CenterX = bounds.width * 0.5f;
    m_CenterY = bounds.height * 0.5f;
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
    g_Indicator.reset();
}

ActivityIndicator* GetActivityIndicator()
{
    return g_Indicator.get();
}
