/*
 * Queues elements for rebuilding and drains both queues in PerformUpdate. The first get_instance
 * call creates the registry, and its constructor subscribes PerformUpdate to the canvas event. Two
 * flags mark which half of the pass is running, and the register and unregister methods consult
 * them to refuse changes that would disturb the running loop. Adding to the layout queue is the
 * exception: it is accepted even during the layout half, and RunStages picks the newcomer up.
 */
#include "api/ui/CanvasUpdateRegistry.h"

#include "api/Canvas.h"
#include "api/VantaObject.h"
#include "objrt/fmt.h"
#include "objrt/string.h"

namespace VantaEngine::UI
{
namespace
{
// An element's text form (the engine object's for components).
objrt::Ref<System::String> TextOf(CanvasUpdateRegistry::ElementRef element)
{
    objrt::Ref<System::Object> object = objrt::Ref<System::Object>::FromRaw(element.Raw());
    // A null element gives an empty text, so the refusal is still logged.
    return object ? object->ToString() : System::String::NewUtf8("");
}

void LogRefused(const char* format, CanvasUpdateRegistry::ElementRef element)
{
    Debug::LogError(objrt::fmt::Format(format, TextOf(element)));
}

// Shared by both unregister methods; {0} takes the element's text.
constexpr const char* kRemoveRefused =
    "Trying to remove {0} from rebuild list while we are already inside a rebuild loop. This is not supported.";
}

void CanvasUpdateRegistry::Statics::Init(Statics& s)
{
    // One comparison delegate is kept for all passes, so sorting does not create one each frame.
    s.s_SortLayoutFunction = objrt::NewDelegate<System::Comparison<ElementRef>>(&CanvasUpdateRegistry::SortLayoutList);
}

void CanvasUpdateRegistry::ctor()
{
    // Both queues must exist before the subscription below, because PerformUpdate uses them
    // unchecked.
    m_LayoutRebuildQueue = objrt::New<Queue>();
    m_GraphicRebuildQueue = objrt::New<Queue>();
    System::Object::ctor();
    Canvas::add_willRenderCanvases(
        objrt::NewDelegate<Canvas::WillRenderCanvases>(objrt::Ref<CanvasUpdateRegistry>(this), &CanvasUpdateRegistry::PerformUpdate));
}

objrt::Ref<CanvasUpdateRegistry> CanvasUpdateRegistry::get_instance()
{
    Statics& s = S();
    // s_Instance is set only once construction has finished, so the constructor must not call
    // get_instance itself: it would find null and start another registry.
    if (!s.s_Instance)
        s.s_Instance = objrt::New<CanvasUpdateRegistry>();
    return s.s_Instance;
}

// PerformUpdate has already dropped dead elements, but RunStages asks again before each rebuild,
// as an earlier rebuild in the same pass may have destroyed an element.
bool CanvasUpdateRegistry::ObjectValidForUpdate(ElementRef element)
{
    if (!element)
        return false;
    System::Object* object = element.Raw();
    // A component counts only while its engine object exists (one class test, then the
    // engine's alive test on the same object).
    if (objrt::Ref<System::Object>::FromRaw(object).Is<VantaEngine::Object>())
        return VantaEngine::Object::ObjrtIsAlive(object);
    // An element that is not an engine object has no alive state to test, so being non-null is
    // enough.
    return true;
}

// Depth in the hierarchy: 0 for null or a root, 1 for a root's child, 2 for a grandchild.
int32_t CanvasUpdateRegistry::ParentCount(objrt::Ref<Transform> child)
{
    if (!child)
        return 0;
    int32_t count = 0;
    for (objrt::Ref<Transform> parent = child->get_parent(); parent; parent = parent->get_parent())
        ++count;
    return count;
}

int32_t CanvasUpdateRegistry::SortLayoutList(ElementRef x, ElementRef y)
{
    // Negative when x is nearer its root, which puts parents first: depths 1 and 3 give -2. Depths
    // are never negative, so the subtraction cannot overflow.
    return ParentCount(x->get_transform()) - ParentCount(y->get_transform());
}

// Both ends are inclusive, and the whole queue finishes one stage before the next begins. An
// element queued during Layout lands at the end, unsorted, and gets Layout and PostLayout but not
// Prelayout.
void CanvasUpdateRegistry::RunStages(objrt::Ref<Queue> queue, CanvasUpdate first, CanvasUpdate last)
{
    for (int32_t stage = static_cast<int32_t>(first); stage <= static_cast<int32_t>(last); ++stage)
        // The count is read again before every element: a rebuild may queue more.
        for (int32_t i = 0; i < queue->get_Count(); ++i)
        {
            ElementRef element = queue->get_Item(i);
            try
            {
                if (ObjectValidForUpdate(element))
                    element->Rebuild(static_cast<CanvasUpdate>(stage));
            }
            catch (const objrt::ManagedException& e)
            {
                // A managed exception is logged against the element's transform and the loop goes
                // on, so one failing element does not keep the rest from rebuilding.
                Debug::LogException(e.Object(), element->get_transform());
            }
        }
}

void CanvasUpdateRegistry::PerformUpdate()
{
    // Has to run before the sort, which calls get_transform on the elements without a null test.
    auto gone = [](ElementRef element) { return !element || element->IsDestroyed(); };
    m_LayoutRebuildQueue->RemoveAll(gone);
    m_GraphicRebuildQueue->RemoveAll(gone);

    m_PerformingLayoutUpdate = true;
    m_LayoutRebuildQueue->Sort(S().s_SortLayoutFunction);
    RunStages(m_LayoutRebuildQueue, CanvasUpdate::Prelayout, CanvasUpdate::PostLayout);
    // Emptied while the flag is still set. An element is rebuilt for one pass only and must
    // register again for the next.
    m_LayoutRebuildQueue->Clear();
    m_PerformingLayoutUpdate = false;

    // Layout comes first, so an element that a layout rebuild queues for graphics is still handled
    // in this pass. This queue is not sorted by depth.
    m_PerformingGraphicUpdate = true;
    RunStages(m_GraphicRebuildQueue, CanvasUpdate::PreRender, CanvasUpdate::LatePreRender);
    m_GraphicRebuildQueue->Clear();
    m_PerformingGraphicUpdate = false;
}

void CanvasUpdateRegistry::InternalRegisterCanvasElementForLayoutRebuild(ElementRef element)
{
    // Not refused at any time. A call made during the graphic half waits in the queue for the next
    // pass.
    m_LayoutRebuildQueue->Add(element);
}

void CanvasUpdateRegistry::InternalRegisterCanvasElementForGraphicRebuild(ElementRef element)
{
    if (m_PerformingGraphicUpdate)
    {
        LogRefused("Trying to add {0} for graphic rebuild while we are already inside a graphic rebuild loop. This is "
                   "not supported.",
                   element);
        return;
    }
    m_GraphicRebuildQueue->Add(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForLayoutRebuild(ElementRef element)
{
    // Removal moves the last item into the hole, which would upset the index loop in RunStages.
    // With A, B, C queued and B being rebuilt at index 1, removing A would put C at index 0, and C
    // would miss this stage.
    if (m_PerformingLayoutUpdate)
    {
        LogRefused(kRemoveRefused, element);
        return;
    }
    m_LayoutRebuildQueue->Remove(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForGraphicRebuild(ElementRef element)
{
    // Only the graphic half blocks this; during the layout half the graphic queue is not being
    // walked and can shrink freely.
    if (m_PerformingGraphicUpdate)
    {
        LogRefused(kRemoveRefused, element);
        return;
    }
    m_GraphicRebuildQueue->Remove(element);
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UI::CanvasUpdate, "VantaEngine.UI", "CanvasUpdate")
{
    // The values must match the enum declaration, whose order RunStages relies on.
    c.Enum({{"Prelayout", 0}, {"Layout", 1}, {"PostLayout", 2}, {"PreRender", 3}, {"LatePreRender", 4},
            {"MaxUpdateValue", 5}});
}
OBJRT_REGISTER(VantaEngine::UI::ICanvasElement, "VantaEngine.UI", "ICanvasElement")
{
    using T = VantaEngine::UI::ICanvasElement;
    c.Method("Rebuild", &T::Rebuild, Public | Virtual | Abstract);
    c.Property("transform", &T::get_transform, nullptr, Public | Virtual | Abstract);
    c.Method("IsDestroyed", &T::IsDestroyed, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::CanvasUpdateRegistry, "VantaEngine.UI", "CanvasUpdateRegistry")
{
    using T = VantaEngine::UI::CanvasUpdateRegistry;
    c.StaticField("s_Instance", &T::Statics::s_Instance, Private);
    c.Field("m_PerformingLayoutUpdate", &T::m_PerformingLayoutUpdate, Private);
    c.Field("m_PerformingGraphicUpdate", &T::m_PerformingGraphicUpdate, Private);
    c.Field("m_LayoutRebuildQueue", &T::m_LayoutRebuildQueue, Private | InitOnly);
    c.Field("m_GraphicRebuildQueue", &T::m_GraphicRebuildQueue, Private | InitOnly);
    c.StaticField("s_SortLayoutFunction", &T::Statics::s_SortLayoutFunction, Private | InitOnly);
    c.Ctor(&T::ctor);
    c.Property("instance", &T::get_instance, nullptr, Public | Static);
    c.Method("RegisterCanvasElementForLayoutRebuild", &T::RegisterCanvasElementForLayoutRebuild, Public | Static);
    c.Method("RegisterCanvasElementForGraphicRebuild", &T::RegisterCanvasElementForGraphicRebuild, Public | Static);
    c.Method("UnRegisterCanvasElementForRebuild", &T::UnRegisterCanvasElementForRebuild, Public | Static);
    c.Method("IsRebuildingLayout", &T::IsRebuildingLayout, Public | Static);
    c.Method("IsRebuildingGraphics", &T::IsRebuildingGraphics, Public | Static);
    // The registered visibility is narrower than the C++ one: these methods are public members of
    // the class but Private here.
    c.Method("PerformUpdate", &T::PerformUpdate, Private);
    c.Method("InternalRegisterCanvasElementForLayoutRebuild", &T::InternalRegisterCanvasElementForLayoutRebuild, Private);
    c.Method("InternalRegisterCanvasElementForGraphicRebuild", &T::InternalRegisterCanvasElementForGraphicRebuild, Private);
    c.Method("InternalUnRegisterCanvasElementForLayoutRebuild", &T::InternalUnRegisterCanvasElementForLayoutRebuild,
             Private);
    c.Method("InternalUnRegisterCanvasElementForGraphicRebuild", &T::InternalUnRegisterCanvasElementForGraphicRebuild,
             Private);
    c.Method("ObjectValidForUpdate", &T::ObjectValidForUpdate, Private | Static);
    c.Method("ParentCount", &T::ParentCount, Private | Static);
    c.Method("SortLayoutList", &T::SortLayoutList, Private | Static);
}
