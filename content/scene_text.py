"""Text forms of scene objects shared by the content bundles' layout scripts."""


def script(path_id, name, assembly, path):
    return f"""object {path_id} RiziScript
  string m_Name "{name}"
  string m_Script ""
  string m_PathName "{path}"
  int32 m_ExecutionOrder 0
  uint32 m_PropertiesHash 0
  string m_ClassName "{name}"
  string m_Namespace ""
  string m_AssemblyName "{assembly}"
  bool m_IsEditorScript 0
  align
"""


def game_object(path_id, name, components, active=1):
    lines = [f"object {path_id} GameObject", f"  int32 m_Component {len(components)}"]
    for class_id, pid in components:
        lines += [f"  int32 first {class_id}", f"  pptr second 0 {pid}"]
    lines += ["  uint32 m_Layer 0", f'  string m_Name "{name}"', "  uint16 m_Tag 0", f"  bool m_IsActive {active}"]
    return "\n".join(lines) + "\n"


def ortho_camera(path_id, go, depth):
    """An orthographic camera of size 4 clearing to black."""
    return f"""object {path_id} Camera
  pptr m_GameObject 0 {go}
  uint8 m_Enabled 1
  align
  uint32 m_ClearFlags 2
  float r 0
  float g 0
  float b 0
  float a 1
  float x 0
  float y 0
  float width 1
  float height 1
  float near 0.3
  float far 1000
  float fieldOfView 60
  bool orthographic 1
  align
  float orthographicSize 4
  float m_Depth {depth}
  uint32 m_Bits 4294967295
  int32 m_RenderingPath -1
  pptr m_TargetTexture 0 0
  uint32 m_TargetDisplay 0
  bool m_HDR 0
  bool m_OcclusionCulling 0
  align
  float m_StereoConvergence 10
  float m_StereoSeparation 0.022
"""
