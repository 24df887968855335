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
